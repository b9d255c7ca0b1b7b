// Reads the dictionary source and writes the dictionary file (see dictionary.h).
#include "kit/dictionary.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "files/record_file_header.h"
#include "kit/bytes.h"
#include "storage/data_dictionary.h"
#include "storage/key_index.h"

namespace kit {
namespace {

namespace d = storage::dictionary_layout;
namespace x = storage::index_layout;

// The width a data type always has; 0 for the texts, whose length the source gives.
int fixed_width(char type) {
  switch (type) {
    case 'I':
      return 2;
    case 'L':
    case 'J':
    case 'F':
      return 4;
    case 'D':
      return 8;
    case 'Y':
      return 1;
    // T and C end here, but so would an unknown letter. read_field therefore checks the letter
    // against kFieldTypes before it asks for the width.
    default:
      return 0;
  }
}

// A letter added here also needs its case in fixed_width; without one it is treated as a text and
// the source must give its length.
constexpr std::string_view kFieldTypes = "TCILJFDY";

// The four header numbers that begin every control record.
const char* const kHeaderFieldNames[4] = {"next-free hint", "records in use", "capacity",
                                          "highest record in use"};

// Reads one field entry without placing it: the offset stays 0 until read_fields, which knows the
// fields before it, sets it. An empty result means that the number, the type or a needed length
// was missing or wrong.
std::optional<FieldDef> read_field(Reader& reader, const toml::table& entry) {
  reader.allow_keys(entry, {"field", "type", "length", "key", "name"});
  FieldDef field;
  std::optional<int64_t> number = reader.integer(entry, "field", 1, 65534);
  std::optional<std::string> type = reader.text(entry, "type", 1);
  field.name = reader.text_or(entry, "name", 60, "");
  field.key_class = reader.letter_or(entry, "key", "PS", ' ');
  if (!number || !type) return std::nullopt;
  field.number = static_cast<uint16_t>(*number);
  if (type->size() != 1 || kFieldTypes.find((*type)[0]) == std::string_view::npos) {
    reader.fail(*entry.get("type"), "field " + std::to_string(field.number) + ": unknown field type \"" +
                                        *type + "\" (types: T C I L J F D Y)");
    return std::nullopt;
  }
  field.type = (*type)[0];
  int width = fixed_width(field.type);
  if (width == 0) {
    std::optional<int64_t> length = reader.integer(entry, "length", 1, 255);
    if (!length) return std::nullopt;
    field.length = static_cast<uint8_t>(*length);
  } else {
    // Minimum, maximum and default are all the type's width, so a length may be left out or
    // repeated but not changed: a D field takes 8 and nothing else.
    field.length = static_cast<uint8_t>(reader.integer_or(entry, "length", width, width, width));
  }
  return field;
}

// Appends the fields listed under key; a control record's first four fields are the
// header's numbers, which the source does not list.
bool read_fields(Reader& reader, const toml::table& file, std::string_view key, RecordTypeDef& type) {
  for (const toml::table* entry : reader.tables(file, key)) {
    std::optional<FieldDef> field = read_field(reader, *entry);
    if (!field) return false;
    // Type 1 is the control record, whose numbers 1 to 4 read_data_file has already put in. Data
    // records may use these numbers freely.
    if (type.type == 1 && field->number <= 4) {
      reader.fail(*entry, "control fields 1 to 4 are the header's numbers and come by themselves");
      return false;
    }
    if (type.field(field->number)) {
      reader.fail(*entry,
                  "field " + std::to_string(field->number) + " is defined twice in the same record type");
      return false;
    }
    // The size before the field is added is where it begins, since fields are packed without gaps.
    // Lengths 6, 29 and 4 give offsets 0, 6 and 35. In a control record the first listed field
    // begins at 16, behind the four header numbers.
    field->offset = static_cast<uint16_t>(type.size());
    type.fields.push_back(*field);
  }
  // Asks the reader again, because it can have noted an error, such as a key that is not allowed,
  // while each field still came back with a value.
  return reader.ok();
}

bool claim_number(Reader& reader, const toml::table& entry, std::map<int, int>& taken, int number) {
  // emplace leaves an existing entry alone, so on a clash the iterator points at the first claim
  // and its line can be named. One map serves data files, indexes and the work entry, so a number
  // is unique across all three.
  auto [at, added] = taken.emplace(number, reader.source().line(entry));
  if (!added)
    reader.fail(entry, "file number " + std::to_string(number) + " is used twice (first at line " +
                           std::to_string(at->second) + ")");
  return added;
}

std::optional<FileDef> read_data_file(Reader& reader, const toml::table& entry) {
  reader.allow_keys(entry, {"number", "name", "capacity", "path", "record_length", "control", "fields"});
  FileDef file;
  file.kind = FileKind::data;
  std::optional<int64_t> number = reader.integer(entry, "number", 1, 254);
  file.name = reader.text_or(entry, "name", 60, "");
  file.capacity = static_cast<int32_t>(reader.integer_or(entry, "capacity", 1, 100000000, 100));
  file.path_code = static_cast<uint8_t>(reader.integer_or(entry, "path", 1, 255, 1));
  if (!number) return std::nullopt;
  file.number = static_cast<uint8_t>(*number);
  RecordTypeDef control{1, {}};
  // The four numbers are 4 bytes each and lie at offsets 0, 4, 8 and 12, exactly over the header
  // at the start of record 0. Read as control fields, they give the file's own header values.
  for (int k = 0; k < 4; ++k)
    control.fields.push_back(
        {static_cast<uint16_t>(k + 1), 'L', 4, ' ', static_cast<uint16_t>(4 * k), kHeaderFieldNames[k]});
  RecordTypeDef data{2, {}};
  if (!read_fields(reader, entry, "control", control)) return std::nullopt;
  if (!read_fields(reader, entry, "fields", data)) return std::nullopt;
  if (data.fields.empty()) {
    reader.fail(entry, "file " + std::to_string(file.number) + " has no \"fields\"");
    return std::nullopt;
  }
  // One record length serves the file header, the control record and the data records, so the
  // largest of the three is both the minimum and the default. With data fields of 100 bytes and a
  // smaller header and control record, the source may ask for 128 but not for 96.
  int needed = std::max({files::file_header::kSize, control.size(), data.size()});
  int64_t length = reader.integer_or(entry, "record_length", needed, 65535, needed);
  file.record_length = static_cast<uint16_t>(length);
  file.types = {control, data};
  return file;
}

// Reads an index and enters it in the index references of the file it is over.
std::optional<FileDef> read_index_file(Reader& reader, const toml::table& entry,
                                       std::vector<FileDef>& data_files) {
  reader.allow_keys(entry, {"number", "name", "over", "key", "kind", "node_size", "path"});
  FileDef index;
  index.kind = FileKind::index;
  std::optional<int64_t> number = reader.integer(entry, "number", 1, 254);
  std::optional<int64_t> over = reader.integer(entry, "over", 1, 254);
  std::optional<int64_t> node_size = reader.integer(entry, "node_size", x::kHeaderSize, 65535);
  index.name = reader.text_or(entry, "name", 60, "");
  index.path_code = static_cast<uint8_t>(reader.integer_or(entry, "path", 1, 255, 1));
  char kind = reader.letter_or(entry, "kind", "", 'P');
  if (!number || !over || !node_size) return std::nullopt;
  index.number = static_cast<uint8_t>(*number);
  index.over = static_cast<uint8_t>(*over);
  // The search covers only the data files read so far, which is why read_dictionary finishes all
  // of them before the first index. An index over another index is refused here too.
  auto data = std::find_if(data_files.begin(), data_files.end(),
                           [&](const FileDef& f) { return f.number == index.over; });
  if (data == data_files.end()) {
    reader.fail(*entry.get("over"), "index " + std::to_string(index.number) + " is over file " +
                                        std::to_string(index.over) +
                                        ", which is no data file defined above it");
    return std::nullopt;
  }
  const toml::array* key = entry.get("key") ? entry.get("key")->as_array() : nullptr;
  if (!key || key->empty()) {
    reader.fail(entry,
                "index " + std::to_string(index.number) + " needs \"key\", the list of its key fields");
    return std::nullopt;
  }
  RecordTypeDef segments{1, {}};
  for (const toml::node& n : *key) {
    std::optional<int64_t> field_number = n.value<int64_t>();
    // Key fields are looked up in record type 2 only, so a control field cannot be a key. An
    // element that is not an integer has no number and ends in the same error, worded differently.
    const FieldDef* field = field_number ? data->field(2, static_cast<uint16_t>(*field_number)) : nullptr;
    if (!field) {
      reader.fail(n, "index " + std::to_string(index.number) + ": file " + std::to_string(index.over) +
                         " has no data field " +
                         (field_number ? std::to_string(*field_number) : "of that kind"));
      return std::nullopt;
    }
    // The segment is a copy, so type, length and key class agree with the data field. Only the
    // offset changes: it now counts from the start of the key, so the first segment has 0 wherever
    // its field lies in the record.
    FieldDef segment = *field;
    segment.offset = static_cast<uint16_t>(segments.size());
    segments.fields.push_back(segment);
  }
  // The record number is stored behind the segments and counts as part of the key: a 29-byte text
  // gives a key length of 33.
  index.key_length = static_cast<uint16_t>(segments.size() + x::kRecordNumberSize);
  int entry_size = index.key_length + x::kPointerSize;
  int fit = (static_cast<int>(*node_size) - x::kNodeEntries) / entry_size;
  // Rounded down to an even number, so that 7 fitting entries give a maximum of 6. Half the
  // maximum is then a whole number, which the minimum fill in index_nodes_for and index_height_for
  // relies on.
  index.max_keys = static_cast<uint16_t>(fit - fit % 2);
  // A node of 100 bytes has room for at most 3 keys of 33 bytes, which the rounding turns into 2
  // or less, so it is refused. The limit also keeps half the maximum at 2 or more, and the sizing
  // functions divide by it.
  if (index.max_keys < 4) {
    reader.fail(*entry.get("node_size"),
                "index " + std::to_string(index.number) + ": a node of " + std::to_string(*node_size) +
                    " bytes holds fewer than 4 keys of " + std::to_string(index.key_length) + " bytes");
    return std::nullopt;
  }
  index.record_length = static_cast<uint16_t>(*node_size);
  index.types = {segments};
  FileDef& owner = *data;
  // The header record in the dictionary file has a fixed number of reference slots. Checking
  // before the insertion keeps dictionary_file, which writes every reference, inside them.
  if (owner.index_refs.size() == d::kIndexRefCount) {
    reader.fail(entry, "file " + std::to_string(index.over) + " already has seven indexes");
    return std::nullopt;
  }
  // This changes the data file in the caller's list. The index number is claimed only after the
  // return, but a clash there fails the whole read, so the reference does not outlive the error.
  owner.index_refs.push_back({index.number, kind});
  return index;
}

}  // namespace

// Also the offset at which the next field would begin, because fields are packed in entry order.
int RecordTypeDef::size() const {
  int total = 0;
  for (const FieldDef& f : fields) total += f.length;
  return total;
}

// Null when the number is not there. The pointer leads into the fields vector, so adding a field
// can invalidate it.
const FieldDef* RecordTypeDef::field(uint16_t number) const {
  for (const FieldDef& f : fields)
    if (f.number == number) return &f;
  return nullptr;
}

const RecordTypeDef* FileDef::record_type(uint8_t type) const {
  for (const RecordTypeDef& t : types)
    if (t.type == type) return &t;
  return nullptr;
}

const FieldDef* FileDef::field(uint8_t type, uint16_t field_number) const {
  const RecordTypeDef* t = record_type(type);
  return t ? t->field(field_number) : nullptr;
}

// Counts the fields of all record types, including the four header numbers of a control record;
// for an index these are its key segments. The work entry has no types and gives 0.
int FileDef::field_count() const {
  int count = 0;
  for (const RecordTypeDef& t : types) count += static_cast<int>(t.fields.size());
  return count;
}

uint16_t FileDef::saved_size() const {
  // An index needs this test: its segments are copies of data fields and carry their key class, so
  // they would otherwise be added up as saved values.
  if (kind != FileKind::data) return 0;
  int size = 0;
  for (const RecordTypeDef& t : types)
    for (const FieldDef& f : t.fields)
      if (f.key_class == 'P' || f.key_class == 'S') size += f.length;
  return static_cast<uint16_t>(size);
}

const FileDef* Dictionary::file(uint8_t number) const {
  for (const FileDef& f : files)
    if (f.number == number) return &f;
  return nullptr;
}

int32_t Dictionary::index_nodes_for(int32_t keys, uint16_t max_keys) {
  // Every node but the root keeps at least half the maximum; the levels above the
  // leaves add less than one node in (half + 1) more, and a few spare nodes let a
  // split find its new node even when the tree is at its largest.
  int64_t half = max_keys / 2;
  // Rounded up, because a remainder of keys needs a leaf too. For 1000 keys and a maximum of 36,
  // half is 18 and 56 leaves result.
  int64_t leaves = (static_cast<int64_t>(keys) + half - 1) / half;
  // With 1000 keys and a maximum of 36: 56 leaves, (56 + 18) / 19 = 3 nodes above them, twice the
  // height of 4, and 4 more, 71 in all. An empty file still gets the last two terms. The sum is 64
  // bits wide and cut to the largest int32_t below.
  int64_t nodes = leaves + (leaves + half) / (half + 1) + 2 * index_height_for(keys, max_keys) + 4;
  return static_cast<int32_t>(std::min<int64_t>(nodes, 0x7FFFFFFF));
}

uint16_t Dictionary::index_height_for(int32_t keys, uint16_t max_keys) {
  // A tree of height h holds at least 1 + 2 * ((half + 1)^(h - 1) - 1) keys; one level
  // more than the height `keys` can force leaves room for the root's growth.
  int64_t half = max_keys / 2;
  uint16_t height = 1;
  int64_t least = 1;
  // Each turn finds the fewest keys that a tree one level higher must hold and stops when that
  // exceeds the keys. For 1000 keys and a maximum of 36 the values are 37, 721 and 13717, so the
  // tree can reach height 3 and the result is 4.
  for (int64_t branch = half + 1;; branch *= (half + 1)) {
    least = 1 + 2 * (branch - 1);
    if (least > keys) break;
    ++height;
  }
  return static_cast<uint16_t>(height + 1);
}

// Capacity and height are derived values, so this must run again whenever the capacity of a data
// file changes; otherwise an index could be too small for its file. An index whose data file is
// not found is sized for no keys.
void Dictionary::size_indexes() {
  for (FileDef& index : files) {
    if (index.kind != FileKind::index) continue;
    const FileDef* data = file(index.over);
    int32_t keys = data ? data->capacity : 0;
    index.capacity = index_nodes_for(keys, index.max_keys);
    index.max_height = index_height_for(keys, index.max_keys);
  }
}

// Works in stages: data files, indexes, then the work entry. Each stage starts only if the reader
// has met no error, since the later ones build on the earlier. A dictionary is returned only when
// all have passed; otherwise error has the reader's message.
std::optional<Dictionary> read_dictionary(const Source& source, std::string& error) {
  Reader reader(source);
  reader.allow_keys(source.root(), {"file", "index", "work"});
  Dictionary dictionary;
  std::map<int, int> taken;
  std::vector<FileDef> data_files;
  for (const toml::table* entry : reader.tables(source.root(), "file")) {
    std::optional<FileDef> file = read_data_file(reader, *entry);
    if (!file || !claim_number(reader, *entry, taken, file->number)) break;
    data_files.push_back(*file);
  }
  std::vector<FileDef> index_files;
  for (const toml::table* entry :
       reader.ok() ? reader.tables(source.root(), "index") : std::vector<const toml::table*>{}) {
    std::optional<FileDef> index = read_index_file(reader, *entry, data_files);
    if (!index || !claim_number(reader, *entry, taken, index->number)) break;
    index_files.push_back(*index);
  }
  const toml::table* work = reader.ok() ? reader.subtable(source.root(), "work") : nullptr;
  if (reader.ok() && !work)
    reader.fail(source.root(),
                "the dictionary needs its last entry, [work], whose path code names the work directory");
  if (reader.ok()) {
    reader.allow_keys(*work, {"number", "name", "path"});
    std::optional<int64_t> number = reader.integer(*work, "number", 1, 254);
    std::optional<int64_t> path = reader.integer(*work, "path", 1, 255);
    if (number && path && claim_number(reader, *work, taken, static_cast<int>(*number))) {
      // The map is sorted and already includes the work entry's own number, so its last key is
      // that number exactly when no file or index has a higher one.
      if (taken.rbegin()->first != *number)
        reader.fail(*work, "the work entry must have the highest file number, so that it stands last");
      FileDef entry;
      entry.kind = FileKind::work;
      entry.number = static_cast<uint8_t>(*number);
      entry.path_code = static_cast<uint8_t>(*path);
      entry.name = reader.text_or(*work, "name", 60, "");
      // The work entry has no record types, so its record length is just that of a file header.
      entry.record_length = files::file_header::kSize;
      dictionary.files.push_back(entry);
    }
  }
  if (!reader.ok()) {
    error = reader.error();
    return std::nullopt;
  }
  dictionary.files.insert(dictionary.files.begin(), index_files.begin(), index_files.end());
  dictionary.files.insert(dictionary.files.begin(), data_files.begin(), data_files.end());
  // Claimed numbers are unique, so the order is fully determined. dictionary_file writes the files
  // in this order and its records must ascend by file number, with the work entry at the end.
  std::stable_sort(dictionary.files.begin(), dictionary.files.end(),
                   [](const FileDef& a, const FileDef& b) { return a.number < b.number; });
  // Must wait until data files and indexes are in the same list, since each index looks up its
  // data file there.
  dictionary.size_indexes();
  return dictionary;
}

FileImage dictionary_file(const Dictionary& dictionary) {
  FileImage image(d::kRecordLength, 1);
  for (const FileDef& file : dictionary.files) {
    // The header record is filled completely before its field records are appended, so no pointer
    // into the image is used after the image has grown.
    uint8_t* header = image.record(image.append());
    header[d::kFileNumber] = file.number;
    header[d::kRecordKind] = 0;
    put_be16(header + d::kRecordLengthField, file.record_length);
    put_be16(header + d::kFieldCount, static_cast<uint16_t>(file.field_count()));
    put_be16(header + d::kSavedSize, file.saved_size());
    header[d::kPathCode] = file.path_code;
    header[d::kFileKind] = file.kind == FileKind::data ? 'M' : file.kind == FileKind::index ? 'I' : 'W';
    // Each reference takes two bytes, the index's file number and its kind. read_index_file has
    // limited their count to the slots there are.
    for (size_t i = 0; i < file.index_refs.size(); ++i) {
      header[d::kIndexRefs + 2 * i] = file.index_refs[i].file;
      header[d::kIndexRefs + 2 * i + 1] = static_cast<uint8_t>(file.index_refs[i].kind);
    }
    for (const RecordTypeDef& type : file.types) {
      // A record type with more fields than one record holds goes on in further records. With 23
      // entries a record, 50 fields give records of 23, 23 and 4, the second and third marked as
      // continuations. A type without fields writes no record.
      for (size_t first = 0; first < type.fields.size(); first += d::kMaxEntries) {
        uint8_t* record = image.record(image.append());
        record[d::kFileNumber] = file.number;
        record[d::kRecordKind] = type.type;
        record[d::kContinuation] = first == 0 ? 0 : 1;
        size_t count = std::min<size_t>(d::kMaxEntries, type.fields.size() - first);
        for (size_t k = 0; k < count; ++k) {
          const FieldDef& f = type.fields[first + k];
          // The offset is not written. A reader gets it by adding up the lengths in entry order,
          // so changing the order of the entries would move the fields in every record.
          uint8_t* e = record + d::kEntries + d::kEntrySize * k;
          put_be16(e + d::kEntryFieldNumber, f.number);
          e[d::kEntryKeyClass] = static_cast<uint8_t>(f.key_class);
          e[d::kEntryDataType] = static_cast<uint8_t>(f.type);
          e[d::kEntryLength] = f.length;
        }
        put_be16(record + d::kEntryCount, static_cast<uint16_t>(count));
      }
    }
  }
  // Record 0 is the file's own header and is part of the count, so the highest record number is
  // one less.
  image.set_full_header(image.record_count() - 1);
  return image;
}

}  // namespace kit
