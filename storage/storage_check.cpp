// The checks of the maintenance tool (see storage_check.h).
#include "storage/storage_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/key_index.h"
#include "files/open_file_table.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "runtime/arena.h"

namespace storage {
namespace {

// Keys ordered byte by byte as unsigned values, a shorter key below the longer one it
// begins (as the vector's own order, written out: gcc 12 warns on that at -O3).
bool key_below(const IndexKey& left, const IndexKey& right) {
  const size_t common = std::min(left.size(), right.size());
  // An empty vector may hand out a null pointer, which memcmp must not be given even for zero
  // bytes, so that case counts as equal and the sizes decide.
  const int compared = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
  return compared != 0 ? compared < 0 : left.size() < right.size();
}

// Gives the map in check_index_against_data the same order that the tree walk demands of
// neighbouring keys.
struct KeyBelow {
  bool operator()(const IndexKey& left, const IndexKey& right) const { return key_below(left, right); }
};

}  // namespace

// The count matters as well as the line: check_file_group compares it before and after a tree
// check to decide whether the keys collected can be held against the data.
void CheckReport::problem(const std::string& file, const std::string& where, const std::string& what) {
  lines_.push_back(file + " " + where + ": " + what);
  ++problems_;
}

// Leaves the problem count as it was; a file that could not be read is recorded by the flag alone.
void CheckReport::unreadable(const std::string& file, const std::string& what) {
  lines_.push_back(file + ": " + what);
  unreadable_ = true;
}

// Sets both flags, since it goes through unreadable. It is used for the dictionary and the path
// table, without which check_installation returns before it looks at any file group.
void CheckReport::stopped_at(const std::string& file, const std::string& what) {
  unreadable(file, what);
  stopped_ = true;
}

// Takes the last four bytes of a key as a big-endian record number and prints the rest as quoted
// text. The bytes 41 42 07 00 00 00 05 come out as "AB\x07"#5. A key shorter than four bytes
// prints as empty quotes with no number.
std::string describe_key(const IndexKey& key) {
  std::ostringstream out;
  const size_t data = key.size() >= 4 ? key.size() - 4 : 0;
  out << '"';
  for (size_t i = 0; i < data; ++i) {
    // A quote inside the key is written as \x22, so that it does not look like the closing one.
    if (key[i] >= 32 && key[i] < 127 && key[i] != '"') {
      out << static_cast<char>(key[i]);
    } else {
      static const char* digits = "0123456789ABCDEF";
      out << "\\x" << digits[key[i] >> 4] << digits[key[i] & 15];
    }
  }
  out << '"';
  if (key.size() >= 4) out << "#" << runtime::get_be32(key.data() + data);
  return out.str();
}

namespace {

std::string num(int64_t value) {
  return std::to_string(value);
}

uint16_t record_length_of(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  return slot != nullptr ? slot->record_length : 0;
}

// The last record a walk over the file's records visits: the capacity, never beyond
// what the file holds.
int32_t last_record_to_walk(int16_t handle, int32_t capacity) {
  return std::min(capacity, records_held(handle));
}

// The capacity must be exactly the records laid out after record 0: record `capacity`
// is readable, nothing follows it. false when the file is shorter.
bool check_laid_out(int16_t handle, int32_t capacity, const std::string& name, CheckReport& report) {
  const uint16_t length = record_length_of(handle);
  uint8_t byte;
  if (capacity < 0) {
    report.problem(name, "header", "capacity " + num(capacity) + " is negative");
    return false;
  }
  // Widened before the multiplication, because a damaged capacity could overflow 32 bits. With
  // capacity 10 and records of 16 bytes the end is 176: byte 175 must be readable and byte 176
  // must not be.
  const int64_t end = (int64_t{capacity} + 1) * length;
  if (end > INT32_MAX) {
    report.problem(name, "header", "capacity " + num(capacity) + " is beyond any file");
    return false;
  }
  // Reading the last byte alone shows that the whole of the last record is there. The read with
  // record number -1 takes the byte at the position just set by the seek. Capacity 0 skips the
  // test, as no record follows the header.
  if (capacity > 0 && (files::fs_seek(handle, static_cast<int32_t>(end - 1)) != 0 ||
                       files::fs_read(&byte, -1, 1, handle) != 0)) {
    report.problem(name, "header", "capacity " + num(capacity) + " but the file holds fewer records");
    return false;
  }
  // Extra bytes are a problem but not a reason to stop: every record the header speaks of is
  // present, so the result stays true and the caller goes on with its walk.
  if (files::fs_seek(handle, static_cast<int32_t>(end)) == 0 && files::fs_read(&byte, -1, 1, handle) == 0) {
    report.problem(name, "header", "capacity " + num(capacity) + " but the file holds more records");
  }
  return true;
}

bool is_free_mark(const uint8_t* bytes) {
  for (int i = 0; i < record_layout::kFreeMarkSize; ++i) {
    if (bytes[i] != record_layout::kFreeByte) return false;
  }
  return true;
}

// No tree whose nodes are at least half full needs more levels than this.
constexpr int kDeepestSensibleTree = 40;

// Walks one index tree from its root with an explicit stack, checking each node as it is entered
// and each key as it is passed. The set of nodes and the previous key build up during the walk, so
// one object serves one run. When a key vector is given, it receives the keys in the order they
// are met.
class TreeCheck {
 public:
  TreeCheck(int16_t handle, CheckReport& report, std::vector<IndexKey>* keys)
      : handle_(handle),
        report_(report),
        keys_(keys),
        name_(record_file_name(handle)),
        node_size_(record_length_of(handle)) {}
  void run();

 private:
  // One node on the path from the root to the current position. It keeps its own copy of the
  // node's bytes, so the walk can resume a parent after a child without reading it again.
  struct Frame {
    int32_t node;
    int depth;
    int next;  // the next child to visit
    std::vector<uint8_t> bytes;
  };
  std::string node_name(int32_t node) const { return "node " + num(node); }
  bool enter(int32_t node, int depth, std::vector<Frame>& stack);
  void emit(const uint8_t* key, int32_t node, int position);

  int16_t handle_;
  CheckReport& report_;
  std::vector<IndexKey>* keys_;
  std::string name_;
  uint16_t node_size_;
  IndexHeader header_;
  // Every node number within the capacity that the walk has tried to enter. It stops a loop of
  // child pointers, supplies the count compared with the header, and tells the final pass which
  // nodes to leave alone.
  std::unordered_set<int32_t> in_tree_;
  IndexKey previous_;
  bool have_previous_ = false;
};

void TreeCheck::emit(const uint8_t* key, int32_t node, int position) {
  IndexKey current(key, key + header_.key_length);
  // Equal keys are reported too, since the order must be strict. The current key becomes the
  // previous one even when it is out of order, so 5, 9, 7, 8 gives one line, for 7, and not a
  // second for 8.
  if (have_previous_ && !key_below(previous_, current)) {
    report_.problem(name_, node_name(node),
                    "key " + num(position) + " " + describe_key(current) +
                        " is not above the key before it " + describe_key(previous_));
  }
  previous_ = current;
  have_previous_ = true;
  if (keys_ != nullptr) keys_->push_back(current);
}

// Reads and checks one node; pushes it for its keys and children when it can be walked.
bool TreeCheck::enter(int32_t node, int depth, std::vector<Frame>& stack) {
  // Node 0 is the index header, so a child pointer can only name 1 to the capacity.
  if (node < 1 || node > header_.capacity) {
    report_.problem(name_, node_name(node), "is outside the index (capacity " + num(header_.capacity) + ")");
    return false;
  }
  // Recorded before the node is read, so a node that fails a later check still counts as reached
  // and is not also reported as missing from the tree.
  if (!in_tree_.insert(node).second) {
    report_.problem(name_, node_name(node), "is reached twice in the tree");
    return false;
  }
  Frame frame{node, depth, 0, std::vector<uint8_t>(node_size_)};
  const int16_t status = files::fs_read(frame.bytes.data(), node, node_size_, handle_);
  if (status != 0) {
    report_.problem(name_, node_name(node), "cannot be read (status " + num(status) + ")");
    return false;
  }
  if (is_free_mark(frame.bytes.data())) {
    report_.problem(name_, node_name(node), "is in the tree but marked free");
    return false;
  }
  // Taken as unsigned so that a damaged count such as FFFF becomes 65535 and fails the maximum
  // below, instead of passing as -1.
  const int count = static_cast<uint16_t>(runtime::get_be16(frame.bytes.data()));
  const int minimum = header_.max_keys / 2;
  // Must return here: the child loop and the walk compute offsets from the count, and a larger one
  // would lead past the node's bytes.
  if (count > header_.max_keys) {
    report_.problem(name_, node_name(node),
                    "holds " + num(count) + " keys, more than the maximum " + num(header_.max_keys));
    return false;
  }
  if (depth == 1 && count < 1) report_.problem(name_, node_name(node), "is the root and holds no key");
  // Only nodes below the root have to be half full. With a maximum of 5 keys the minimum is 2. A
  // node that falls short is reported but still walked, because its keys and pointers can be
  // followed.
  if (depth > 1 && count < minimum) {
    report_.problem(name_, node_name(node),
                    "holds " + num(count) + " keys, fewer than the minimum " + num(minimum));
  }
  const int entry = header_.key_length + index_layout::kPointerSize;
  const bool leaf_level = depth == header_.height;
  // A node of n keys has n + 1 children. Child 0 stands apart at the front; child j after that
  // follows key j inside the same entry, hence the key length added to the entry's start.
  for (int j = 0; j <= count; ++j) {
    const int offset = j == 0 ? index_layout::kNodeFirstChild
                              : index_layout::kNodeEntries + (j - 1) * entry + header_.key_length;
    const int32_t child = runtime::get_be32(frame.bytes.data() + offset);
    if (leaf_level && child != 0) {
      report_.problem(
          name_, node_name(node),
          "is a leaf at level " + num(depth) + " but child " + num(j) + " points to node " + num(child));
    }
    if (!leaf_level && child == 0) {
      report_.problem(name_, node_name(node),
                      "has no child " + num(j) + " at level " + num(depth) + " (leaves belong at level " +
                          num(header_.height) + ")");
    }
  }
  stack.push_back(std::move(frame));
  return true;
}

void TreeCheck::run() {
  uint8_t raw[index_layout::kHeaderSize];
  const int16_t status = files::fs_read(raw, 0, sizeof raw, handle_);
  if (status != 0) {
    report_.unreadable(name_, "the index header cannot be read (status " + num(status) + ")");
    return;
  }
  decode_index_header(raw, header_);
  // The mark alone does not end the check; the tree is still walked to show what is wrong with it.
  if (header_.damaged == index_layout::kDamagedMark)
    report_.problem(name_, "header", "the index is marked damaged");
  // Comes before anything that uses the key length or the maximum, as the walk trusts both to stay
  // inside a node's buffer.
  if (!index_geometry_ok(header_, node_size_)) {
    report_.problem(name_, "header",
                    "keys of " + num(header_.key_length) + " bytes, " + num(header_.max_keys) +
                        " to a node, do not fit nodes of " + num(node_size_) + " bytes");
    return;
  }
  const int expected_key = index_key_length_of(handle_);
  // A length of 0 from the dictionary side means there is nothing to compare with, so the header's
  // own length is used.
  if (expected_key != 0 && expected_key != header_.key_length) {
    report_.problem(
        name_, "header",
        "key length " + num(header_.key_length) + " but the dictionary gives " + num(expected_key));
    return;
  }
  if (!check_laid_out(handle_, header_.capacity, name_, report_)) return;
  // An empty index has root 0 and height 0 together. One without the other leaves no way to tell
  // at which level the leaves belong, so the walk is not tried.
  if ((header_.root == 0) != (header_.height == 0)) {
    report_.problem(name_, "header",
                    "root node " + num(header_.root) + " with height " + num(header_.height));
    return;
  }
  if (header_.height > header_.max_height) {
    report_.problem(name_, "header",
                    "height " + num(header_.height) + " above the maximum " + num(header_.max_height));
  }
  // A height above the header's own maximum is only reported, but this limit ends the check: the
  // height decides how deep the walk goes and so how many node copies the stack can hold.
  if (header_.height > kDeepestSensibleTree) {
    report_.problem(name_, "header", "height " + num(header_.height) + " is beyond any tree of this index");
    return;
  }

  // In-order walk: a node's child j, then its key j + 1, and so on.
  std::vector<Frame> stack;
  // If the root is refused the stack stays empty, the loop does nothing, and the counts below are
  // still compared.
  if (header_.root != 0) enter(header_.root, 1, stack);
  const int entry = header_.key_length + index_layout::kPointerSize;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const int count = static_cast<uint16_t>(runtime::get_be16(top.bytes.data()));
    // A node of 2 keys is visited four times: child 0; key 1 and child 1; key 2 and child 2; then
    // next is 3, above the count, and the node is dropped.
    if (top.next > count) {
      stack.pop_back();
      continue;
    }
    const int j = top.next++;
    const uint8_t* entry_bytes = top.bytes.data() + index_layout::kNodeEntries + (j - 1) * entry;
    if (j > 0) emit(entry_bytes, top.node, j);
    // The level decides what is a leaf, not the pointers, so a stray child pointer in a leaf,
    // already reported by enter, is not followed.
    if (top.depth < header_.height) {
      const int offset = j == 0 ? index_layout::kNodeFirstChild
                                : index_layout::kNodeEntries + (j - 1) * entry + header_.key_length;
      const int32_t child = runtime::get_be32(top.bytes.data() + offset);
      const int depth = top.depth + 1;
      // enter may push onto the stack, which can move its frames and leave `top` dangling; that is
      // why the depth is copied out first.
      if (child != 0) enter(child, depth, stack);  // `top` is not used after this
    }
  }

  // The set also holds nodes that were reached but refused, so this compares the header with the
  // nodes the tree points to, not only with those that could be walked.
  if (static_cast<int64_t>(in_tree_.size()) != header_.in_use) {
    report_.problem(name_, "header",
                    "nodes in use " + num(header_.in_use) + " but the tree holds " +
                        num(static_cast<int64_t>(in_tree_.size())));
  }
  const int32_t last = last_record_to_walk(handle_, header_.capacity);
  // Looks for nodes lost to both sides: neither reached from the root nor marked free. A node
  // whose state cannot be read adds no line here.
  for (int32_t node = 1; node <= last; ++node) {
    if (in_tree_.count(node) != 0) continue;
    const int16_t in_use = record_in_use(node, handle_);
    if (in_use == kRecordInUse)
      report_.problem(name_, node_name(node), "is not in the tree and not marked free");
  }
}

}  // namespace

// Recounts the records by a walk from 1 upwards and compares the totals with the header. The
// file's layout is checked first, so that a false capacity does not set the length of the walk.
void check_record_file(int16_t handle, CheckReport& report) {
  const std::string name = record_file_name(handle);
  files::FileHeader header;
  uint8_t raw[record_layout::kHeaderSize];
  const int16_t status = files::fs_read(raw, 0, sizeof raw, handle);
  if (status != 0) {
    report.unreadable(name, "the header cannot be read (status " + num(status) + ")");
    return;
  }
  header = files::decode_file_header(raw);
  if (!check_laid_out(handle, header.capacity, name, report)) return;
  int32_t in_use = 0;
  int32_t highest = 0;
  const int32_t last = last_record_to_walk(handle, header.capacity);
  for (int32_t record = 1; record <= last; ++record) {
    const int16_t state = record_in_use(record, handle);
    if (state == kRecordInUse) {
      ++in_use;
      // The walk ascends, so the last record found in use is the highest; it stays 0 in an empty
      // file.
      highest = record;
    } else if (state != 0) {
      report.unreadable(name, "record " + num(record) + " cannot be read (status " + num(state) + ")");
      // Ends before the comparisons, since a partial count would make a correct header look wrong.
      return;
    }
  }
  if (header.in_use != in_use) {
    report.problem(name, "header",
                   "records in use " + num(header.in_use) + " but " + num(in_use) + " are in use");
  }
  if (header.highest != highest) {
    report.problem(name, "header",
                   "highest record in use " + num(header.highest) + " but it is " + num(highest));
  }
  // One past the capacity is allowed: with capacity 10 the hint may be 1 to 11. The sum is made in
  // 64 bits so that it cannot overflow.
  if (header.next_free < 1 || header.next_free > int64_t{header.capacity} + 1) {
    report.problem(
        name, "header",
        "next-free hint " + num(header.next_free) + " outside 1 to " + num(int64_t{header.capacity} + 1));
  }
}

// A fresh TreeCheck for each call keeps the nodes and the previous key of one index out of the
// next. `keys_out` may be null when the keys are not wanted.
void check_index_tree(int16_t handle, CheckReport& report, std::vector<IndexKey>* keys_out) {
  TreeCheck(handle, report, keys_out).run();
}

// Compares both ways: each record in use must have its key in the index, and each key left over is
// then explained. Records are read into the data file's own record buffer, because index_key
// builds the key from the fields there, so whatever the buffer held is overwritten.
void check_index_against_data(int16_t data_handle, int16_t index_handle, const std::vector<IndexKey>& keys,
                              CheckReport& report) {
  const std::string name = record_file_name(index_handle);
  const std::string data_name = record_file_name(data_handle);
  const FieldDescriptor first = find_field(kDataRecordType, 0, data_handle);
  const uint16_t length = record_length_of(data_handle);
  if (!first || first.data_bytes() == nullptr) {
    report.problem(data_name, "dictionary", "no data record buffer to build the keys of " + name);
    return;
  }
  uint8_t raw[record_layout::kHeaderSize];
  if (files::fs_read(raw, 0, sizeof raw, data_handle) != 0) return;  // reported by the record file check
  const files::FileHeader header = files::decode_file_header(raw);

  std::map<IndexKey, bool, KeyBelow> seen;
  // Each key starts unmatched and is set to true when a record produces it; those still false
  // after the walk have no record that fits them.
  for (const IndexKey& key : keys) seen.emplace(key, false);
  std::set<int32_t> in_use;
  const int32_t last = last_record_to_walk(data_handle, header.capacity);
  for (int32_t record = 1; record <= last; ++record) {
    if (record_in_use(record, data_handle) != kRecordInUse) continue;
    in_use.insert(record);
    if (files::fs_read(first.data_bytes(), record, length, data_handle) != 0) continue;
    IndexKey key(kMaxKeyLength);
    int16_t key_length = 0;
    if (index_key(record, data_handle, index_handle, false, key.data(), &key_length) != 0) {
      report.problem(name, "dictionary",
                     "the key of " + data_name + " record " + num(record) + " cannot be built");
      return;
    }
    // Cut to the length actually built, because the comparison counts length too and trailing
    // buffer bytes would keep the key from being found.
    key.resize(static_cast<size_t>(key_length));
    auto found = seen.find(key);
    if (found == seen.end()) {
      report.problem(
          name, "record " + num(record),
          "the key " + describe_key(key) + " of " + data_name + " record " + num(record) + " is missing");
    } else {
      found->second = true;
    }
  }
  for (const auto& [key, matched] : seen) {
    // A key under four bytes carries no record number, so there is no record to name.
    if (matched || key.size() < 4) continue;
    const int32_t record = runtime::get_be32(key.data() + key.size() - 4);
    // Separates two cases. A leftover key ending in 7 while record 7 is free names a record not in
    // use; if record 7 is in use, its fields now give another key.
    if (in_use.count(record) == 0) {
      report.problem(
          name, "record " + num(record),
          "the key " + describe_key(key) + " names a record of " + data_name + " that is not in use");
    } else {
      report.problem(
          name, "record " + num(record),
          "the key " + describe_key(key) + " does not match " + data_name + " record " + num(record));
    }
  }
}

namespace {

struct DictionaryFile {
  uint8_t number;
  uint8_t kind;
  std::vector<std::pair<uint8_t, uint8_t>> indexes;  // (file number, index kind)
};

// Opens a file the check cannot go on without; -1, and the report stopped, when it
// cannot be opened. The file service upper-cases the name it opens; the report names
// the file as given.
int16_t open_or_stop(const std::string& name, const char* what, CheckReport& report) {
  std::string opened = name;
  int16_t handle = -1;
  const int16_t status = files::fs_open(opened.data(), 0, &handle);
  if (status != 0) {
    report.stopped_at(files::name_as_on_disk(name.c_str()),
                      std::string(what) + " cannot be opened (status " + num(status) + ")");
  }
  return status == 0 ? handle : int16_t{-1};
}

// The header records of the dictionary, or false when it cannot be read.
bool read_dictionary(const char* module, const char* company, std::vector<DictionaryFile>& files_out,
                     CheckReport& report) {
  namespace dl = dictionary_layout;
  const std::string name = files::dictionary_file_name(module, company);
  const int16_t handle = open_or_stop(name, "the dictionary", report);
  if (handle < 0) return false;
  uint8_t record[dl::kRecordLength];
  int16_t status = files::fs_read(record, 0, record_layout::kHeaderSize, handle);
  const files::FileHeader header = files::decode_file_header(record);
  // The last record is the installation's work-directory record, not a file.
  for (int32_t r = 1; status == 0 && r < header.highest; ++r) {
    status = files::fs_read(record, r, dl::kRecordLength, handle);
    // After a failed read this goes back to the loop's condition, which sees the status and ends
    // the loop; the failure is reported once, below.
    if (status != 0 || record[dl::kRecordKind] != 0) continue;
    DictionaryFile file{record[dl::kFileNumber], record[dl::kFileKind], {}};
    for (int i = 0; i < dl::kIndexRefCount; ++i) {
      const uint8_t number = record[dl::kIndexRefs + 2 * i];
      // A 0 ends the list, while FF is an entry to step over: the numbers 12, FF, 14, 0 give
      // indexes 12 and 14.
      if (number == 0) break;
      if (number != 0xFF) file.indexes.push_back({number, record[dl::kIndexRefs + 2 * i + 1]});
    }
    files_out.push_back(file);
  }
  // Closed before the status is looked at, so the handle is given back on the failing path as
  // well.
  files::fs_close(handle);
  if (status != 0) {
    report.stopped_at(files::name_as_on_disk(name.c_str()),
                      "the dictionary cannot be read (status " + num(status) + ")");
    return false;
  }
  return true;
}

// The path table read whole, header and every record in use, as the programs read it
// for the data files' directories; false (and the report stopped) when it cannot be.
bool read_path_table(CheckReport& report) {
  const std::string name = files::path_table_file_name();
  const int16_t handle = open_or_stop(name, "the path table", report);
  if (handle < 0) return false;
  uint8_t record[files::kPathRecordSize];
  int16_t status = files::fs_read(record, 0, record_layout::kHeaderSize, handle);
  const files::FileHeader header = files::decode_file_header(record);
  for (int32_t code = 1; status == 0 && code <= header.highest; ++code) {
    status = files::fs_read(record, code, files::kPathRecordSize, handle);
  }
  files::fs_close(handle);
  if (status != 0) {
    report.stopped_at(files::name_as_on_disk(name.c_str()),
                      "the path table cannot be read (status " + num(status) + ")");
    return false;
  }
  return true;
}

void check_file_group(const char* module, const char* company, const DictionaryFile& file,
                      const std::set<uint8_t>& known, CheckReport& report) {
  // The data file and its indexes, opened read-only in ascending file order.
  std::vector<int16_t> numbers{file.number};
  for (const auto& [number, kind] : file.indexes) {
    if (known.count(number) != 0) {
      numbers.push_back(number);
    } else {
      report.problem(files::open_failure_name(module, company, file.number), "dictionary",
                     "index file " + num(number) + " is not in the dictionary");
    }
  }
  std::sort(numbers.begin(), numbers.end());
  // One entry for each file number, so an index named twice is opened once and both references
  // share its handle.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  // Sized in full before the list is built: the list keeps pointers to these elements, and growing
  // the vector later would leave them dangling.
  std::vector<int16_t> handles(numbers.size(), -1);
  std::vector<FileListEntry> list;
  for (size_t i = 0; i < numbers.size(); ++i) {
    list.push_back({static_cast<int16_t>(-numbers[i]), 1, 0, &handles[i]});
  }
  // The entry with number 0 ends the list.
  list.push_back({0, 0, 0, nullptr});
  if (open_files(module, company, list.data()) != 0) {
    report.unreadable(files::open_failure_name(module, company, file.number),
                      "it or one of its indexes cannot be opened");
    // Clears the arena and the open-file table here as at the normal end, so the next group starts
    // from the same empty state.
    runtime::arena_reset();
    files::clear_open_file_table();
    return;
  }
  auto handle_of = [&](uint8_t number) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] == number) return handles[i];
    }
    return int16_t{-1};
  };
  const int16_t data = handle_of(file.number);
  check_record_file(data, report);
  // Adds and deletes wait while the data file's header is held, searches and index
  // changes while an index's node 0 is held (in that order, as the stations take them).
  header_lock(data);
  for (const auto& [number, kind] : file.indexes) {
    const int16_t index = handle_of(number);
    // An index missing from the dictionary was never opened, and was reported when the numbers
    // were gathered.
    if (index < 0) continue;
    record_lock(0, index);
    std::vector<IndexKey> keys;
    const int before = report.problems();
    check_index_tree(index, report, &keys);
    // The keys are compared with the data only when the tree check added no problem. A branch that
    // could not be walked would leave its keys out, and each would be reported as missing from the
    // index.
    if ((kind == 'P' || kind == 'S') && report.problems() == before)
      check_index_against_data(data, index, keys, report);
    record_unlock(0, index);
  }
  record_unlock(0, data);
  close_files(list.data());
  runtime::arena_reset();
  files::clear_open_file_table();
}

}  // namespace

// Reads the dictionary with a report that is thrown away, so a failure shows only as an empty
// list. Numbers come in the dictionary's record order.
std::vector<uint8_t> dictionary_file_numbers(const char* module, const char* company) {
  std::vector<DictionaryFile> dictionary;
  CheckReport ignored;
  std::vector<uint8_t> numbers;
  if (read_dictionary(module, company, dictionary, ignored))
    for (const DictionaryFile& file : dictionary) numbers.push_back(file.number);
  return numbers;
}

int check_installation(const char* module, const char* company, CheckReport& report) {
  std::vector<DictionaryFile> dictionary;
  if (!read_dictionary(module, company, dictionary, report)) return report.exit_status();
  if (!read_path_table(report)) return report.exit_status();

  std::set<uint8_t> known;
  std::set<uint8_t> indexes;
  // Both sets are filled before any group is chosen, because an index may stand in the dictionary
  // ahead of the data file that refers to it.
  for (const DictionaryFile& file : dictionary) known.insert(file.number);
  for (const DictionaryFile& file : dictionary) {
    for (const auto& reference : file.indexes) indexes.insert(reference.first);
  }
  std::vector<const DictionaryFile*> groups;
  for (const DictionaryFile& file : dictionary) {
    if (indexes.count(file.number) == 0) groups.push_back(&file);  // an index is checked with its data file
  }
  for (size_t k = 0; k < groups.size(); ++k) {
    // The callback is optional. It is called before the group is checked, with a position counted
    // from 1, so a caller can show which file is being worked on.
    if (report.on_file) {
      report.on_file(files::open_failure_name(module, company, groups[k]->number), static_cast<int>(k + 1),
                     static_cast<int>(groups.size()));
    }
    // A group that cannot be opened is noted in the report and the loop goes on to the next one.
    check_file_group(module, company, *groups[k], known, report);
  }
  return report.exit_status();
}

}  // namespace storage
