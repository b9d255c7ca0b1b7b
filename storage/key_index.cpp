// The key index (see key_index.h): the header, the frame of inserts and deletes, and
// index_find. Insert and delete proper are in key_index_insert.cpp and
// key_index_delete.cpp, the keys of data records in key_index_keys.cpp.
#include "storage/key_index.h"

#include <cstring>
#include <vector>

#include "files/file_service.h"
#include "storage/key_index_node.h"
#include "files/open_file_table.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"

namespace storage {

namespace il = index_layout;
using index_internal::Node;

void decode_index_header(const uint8_t* bytes, IndexHeader& header) {
  // The index header begins with the same counts as any record file's header; the index's own
  // fields follow at their offsets. Nothing is checked here, so callers pass the result through
  // index_geometry_ok before using its sizes.
  const files::FileHeader counts = files::decode_file_header(bytes);
  header.next_free = counts.next_free;
  header.in_use = counts.in_use;
  header.capacity = counts.capacity;
  header.highest = counts.highest;
  header.root = runtime::get_be32(bytes + il::kRoot);
  // get_be16 yields a signed value; the cast keeps counts above 32767 from turning negative.
  header.height = static_cast<uint16_t>(runtime::get_be16(bytes + il::kHeight));
  header.key_length = static_cast<uint16_t>(runtime::get_be16(bytes + il::kKeyLength));
  header.max_keys = static_cast<uint16_t>(runtime::get_be16(bytes + il::kMaxKeys));
  header.max_height = static_cast<uint16_t>(runtime::get_be16(bytes + il::kMaxHeight));
  header.damaged = bytes[il::kDamaged];
}

// Writes into the caller's buffer field by field, which is why finish encodes over the raw bytes
// that begin read.
void encode_index_header(const IndexHeader& header, uint8_t* bytes) {
  files::encode_file_header({header.next_free, header.in_use, header.capacity, header.highest}, bytes);
  runtime::put_be32(bytes + il::kRoot, header.root);
  runtime::put_be16(bytes + il::kHeight, static_cast<int16_t>(header.height));
  runtime::put_be16(bytes + il::kKeyLength, static_cast<int16_t>(header.key_length));
  runtime::put_be16(bytes + il::kMaxKeys, static_cast<int16_t>(header.max_keys));
  runtime::put_be16(bytes + il::kMaxHeight, static_cast<int16_t>(header.max_height));
  bytes[il::kDamaged] = header.damaged;
}

bool index_geometry_ok(const IndexHeader& header, uint16_t node_size) {
  if (node_size < il::kHeaderSize) return false;
  if (header.key_length < il::kRecordNumberSize || header.key_length > kMaxKeyLength) return false;
  if (header.max_keys < 2) return false;
  const int64_t needed = il::kNodeEntries + int64_t{header.max_keys} * (header.key_length + il::kPointerSize);
  return needed <= node_size;
}

namespace index_internal {

int16_t lock_node_zero(int16_t handle) {
  int16_t status;
  while ((status = record_lock(0, handle)) == kLocked) {}
  return status;
}

namespace {
uint16_t node_size_of(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  return slot != nullptr ? slot->record_length : 0;
}

// The index's own dictionary entry fixes its key length, when it has key segments; a
// header that disagrees cannot be trusted with the callers' key buffers.
bool key_length_matches_dictionary(const IndexHeader& header, int16_t handle) {
  const int expected = index_key_length_of(handle);
  // An expected length of 0 means the dictionary lists no key segments, and then the header's
  // length is accepted.
  return expected == 0 || expected == header.key_length;
}

// One store for each thread, kept between operations so that its vectors keep their memory.
WorkStore& shared_store() {
  thread_local WorkStore store;
  return store;
}
}  // namespace

IndexWork::IndexWork(int16_t handle, runtime::MessageLocation location)
    : handle_(handle), location_(location), node_size_(node_size_of(handle)), store_(&shared_store()) {
  // An operation started while another one on this thread still holds the shared store gets a
  // store of its own; sharing would overwrite the outer operation's levels and node copies.
  if (store_->taken) {
    own_store_ = std::make_unique<WorkStore>();
    store_ = own_store_.get();
  }
  store_->taken = true;
  store_->levels.clear();
}

IndexWork::~IndexWork() {
  for (runtime::FarPtr block : blocks_) {
    if (block != runtime::kNullFar) runtime::arena_free(block);
  }
  if (locked_) release_header_lock(handle_);
  store_->taken = false;
}

int16_t IndexWork::begin() {
  int16_t status = lock_node_zero(handle_);
  if (status != 0) return status;
  locked_ = true;
  status = files::fs_read(raw_header_, 0, sizeof raw_header_, handle_);
  if (status != 0) {
    release_header_lock(handle_);
    locked_ = false;
    return status;
  }
  decode_index_header(raw_header_, header_);
  copies_.reset(node_size_, store_->copy_bytes);
  return 0;
}

bool IndexWork::usable_geometry() const {
  return index_geometry_ok(header_, node_size_) && key_length_matches_dictionary(header_, handle_);
}

void IndexWork::allocate_buffers(int extra) {
  const uint32_t size = uint32_t{node_size_} + static_cast<uint32_t>(extra);
  for (int i = 0; i < 3; ++i) {
    blocks_[i] = size <= 0xFFFF ? runtime::arena_alloc(static_cast<uint16_t>(size)) : runtime::kNullFar;
    if (blocks_[i] == runtime::kNullFar) runtime::out_of_memory(location_, static_cast<uint16_t>(size));
    buffers_[i] = runtime::arena_data(blocks_[i]);
    // A node made here (a split, a new root) is written whole: its unused bytes are
    // zeros, never what the arena held before.
    std::memset(buffers_[i], 0, size);
  }
}

int16_t IndexWork::write_header() {
  encode_index_header(header_, raw_header_);
  return write_record_bytes(raw_header_, 0, sizeof raw_header_, handle_);
}

int16_t IndexWork::finish(int16_t status) {
  bool failed = status > 0 && status != kKeyNotFound;
  // Even a failed read before any node was written marks the index: a put or a delete
  // of the data record does not undo, and the mark is what says that the index may no
  // longer agree with its data file.
  if (failed) {
    header_.damaged = il::kDamagedMark;
    header_changed_ = true;
  }
  if (header_changed_) {
    const int16_t written = write_header();
    if (status == 0 && written != 0) {
      // The nodes are written but not the header that counts them: the index no longer
      // agrees with itself, and the mark is written with one more try.
      status = written;
      failed = true;
      header_.damaged = il::kDamagedMark;
      write_header();
    }
  }
  release_header_lock(handle_);
  locked_ = false;
  // The failure is shown once the mark is written and node 0 is free again: the message
  // may wait for the operator, and he may leave the program from it.
  if (failed) storage_message(location_, status, record_file_name(handle_).c_str());
  return status;
}

void NodeCopies::reset(uint16_t node_size, std::vector<uint8_t>& storage) {
  const size_t needed = size_t{kSlots} * node_size;
  // The storage only grows, so later operations with the same or smaller nodes allocate nothing.
  if (storage.size() < needed) storage.resize(needed);
  storage_ = &storage;
  node_size_ = node_size;
  // Setting the count to zero discards the copies: only the first count_ entries of numbers_ are
  // valid.
  count_ = 0;
}

uint8_t* NodeCopies::slot_bytes(int slot) const {
  return storage_->data() + static_cast<size_t>(slot) * node_size_;
}

// The pointer leads into the shared storage and is good only until the next store, forget or
// reset.
const uint8_t* NodeCopies::find(int32_t node) const {
  for (int i = 0; i < count_; ++i) {
    if (numbers_[i] == node) return slot_bytes(i);
  }
  return nullptr;
}

void NodeCopies::store(int32_t node, const uint8_t* bytes) {
  if (storage_ == nullptr) return;
  int slot = 0;
  while (slot < count_ && numbers_[slot] != node) ++slot;
  if (slot == count_) {
    // When the slots are full a new node is simply not copied and later reads go to the file. A
    // node already held was found above and is overwritten, so no outdated copy remains.
    if (count_ == kSlots) return;
    numbers_[count_++] = node;
  }
  std::memcpy(slot_bytes(slot), bytes, node_size_);
}

void NodeCopies::forget(int32_t node) {
  for (int i = 0; i < count_; ++i) {
    if (numbers_[i] != node) continue;
    // The last copy takes the place of the forgotten one.
    --count_;
    // With nodes 5, 9 and 7 held, forgetting 5 moves 7 into the first slot and leaves two copies.
    // The last slot needs no move, and memcpy must not copy a block onto itself.
    if (i != count_) {
      numbers_[i] = numbers_[count_];
      std::memcpy(slot_bytes(i), slot_bytes(count_), node_size_);
    }
    return;
  }
}

bool IndexWork::on_path(int32_t node) const {
  for (const Level& level : store_->levels) {
    if (level.node == node) return true;
  }
  return false;
}

int16_t IndexWork::read_node(int32_t node, const Node& into, bool cap) {
  if (!valid_node(node)) return kIndexDamaged;
  if (const uint8_t* copy = copies_.find(node)) {
    std::memcpy(into.bytes(), copy, node_size_);
  } else {
    const int16_t status = files::fs_read_node(into.bytes(), node, node_size_, handle_);
    if (status != 0) return status;
    // Stored before the count is capped, so the copy matches the file and a later read without cap
    // still reports the damage.
    copies_.store(node, into.bytes());
  }
  if (into.count() <= max_keys()) return 0;
  if (!cap) return kIndexDamaged;
  // With cap set, a count above the maximum is lowered in the caller's buffer only, so that loops
  // over the keys stay inside the node.
  into.set_count(max_keys());
  return 0;
}

int16_t IndexWork::write_node(int32_t node, const Node& from) {
  if (!valid_node(node)) return kIndexDamaged;
  // The node as this operation read it is the node as it stands: no other station
  // writes it while node 0 is held.
  int16_t status = journal_before_write(handle_, node, node_size_, copies_.find(node));
  if (status == 0) status = files::fs_write_node(from.bytes(), node, node_size_, handle_);
  // A failed write may have changed some of the node's bytes: its copy is no longer known.
  if (status == 0) {
    copies_.store(node, from.bytes());
  } else {
    copies_.forget(node);
  }
  return status;
}

int16_t IndexWork::write_free_node(int32_t node, const Node& scratch) {
  // The free bytes at the start are what node_in_use looks for. The caller's scratch buffer loses
  // its contents.
  std::memset(scratch.bytes(), record_layout::kFreeByte, node_size_);
  return write_node(node, scratch);
}

// Returns 0 for a free node, kRecordInUse for a used one, or the status of a failed read. It reads
// into its own buffer, leaving the operation's node buffers alone.
int16_t IndexWork::node_in_use(int32_t node) const {
  thread_local std::vector<uint8_t> scratch;
  if (scratch.size() < node_size_) scratch.resize(node_size_);
  const int16_t status = files::fs_read_node(scratch.data(), node, node_size_, handle_);
  if (status != 0) return status;
  for (int i = 0; i < record_layout::kFreeMarkSize; ++i) {
    if (scratch[static_cast<size_t>(i)] != record_layout::kFreeByte) return kRecordInUse;
  }
  return 0;
}

int32_t IndexWork::find_free_node() const {
  if (header_.in_use >= header_.capacity) return -kFileFull;
  const int32_t start =
      header_.next_free <= 0 || header_.next_free > header_.capacity ? 1 : header_.next_free;
  // Upwards to the capacity (or the end of the file), then from 1 up to the start.
  for (int64_t node = start; node <= header_.capacity; ++node) {
    const int16_t status = node_in_use(static_cast<int32_t>(node));
    if (status == 0) return static_cast<int32_t>(node);
    if (status == kShortTransfer) break;
  }
  for (int32_t node = 1; node < start; ++node) {
    const int16_t status = node_in_use(node);
    if (status == 0) return node;
    if (status == kShortTransfer) break;
  }
  return -kFileFull;
}

}  // namespace index_internal

int32_t index_find(uint8_t* key, int16_t prefix_length, int16_t mode, int16_t handle) {
  if (mode < -1 || mode > 1) return -kKeyNotFound;
  int16_t status = index_internal::lock_node_zero(handle);
  if (status != 0) return -status;
  uint8_t raw[il::kHeaderSize];
  status = files::fs_read(raw, 0, sizeof raw, handle);
  auto done = [handle](int32_t result) {
    release_header_lock(handle);
    return result;
  };
  if (status != 0) return done(-status);
  IndexHeader header;
  decode_index_header(raw, header);
  if (header.height == 0) return done(-kKeyNotFound);
  const uint16_t node_size = index_internal::node_size_of(handle);
  if (header.damaged == il::kDamagedMark || header.root <= 0 || !index_geometry_ok(header, node_size) ||
      !index_internal::key_length_matches_dictionary(header, handle)) {
    return done(-kIndexDamaged);
  }
  const int key_length = header.key_length;
  if (prefix_length < 0) prefix_length = 0;
  if (prefix_length > key_length) prefix_length = static_cast<int16_t>(key_length);
  std::memset(key + prefix_length, 0, static_cast<size_t>(key_length - prefix_length));

  thread_local std::vector<uint8_t> bytes;
  bytes.resize(node_size);
  const Node node(bytes.data(), key_length);
  uint8_t result[kMaxKeyLength] = {};
  int32_t number = header.root;
  // Never more levels than the header's height, whatever the pointers say.
  for (int level = 0; level < header.height && number != 0; ++level) {
    if (number < 0 || number > header.capacity) return done(-kIndexDamaged);
    status = files::fs_read_node(node.bytes(), number, node_size, handle);
    if (status != 0) return done(-status);
    const int count = node.count();
    if (count > header.max_keys) return done(-kIndexDamaged);
    auto take = [&](int j) { std::memcpy(result, node.key(j), static_cast<size_t>(key_length)); };
    int32_t next;
    if (mode == 1) {
      // The first key greater than the search key is the candidate; equal keys are passed.
      const int passed = node.count_not_greater(key);
      if (passed < count) take(passed + 1);
      next = node.child(passed);
    } else {
      const int less = node.count_less(key);
      if (mode == 0 && less < count && node.compare(less + 1, key) == 0) {
        take(less + 1);
        break;
      }
      // Mode 0: the first key greater is the candidate; mode -1: the last key less.
      if (mode == 0 && less < count) take(less + 1);
      if (mode == -1 && less > 0) take(less);
      next = node.child(less);
    }
    number = next;
  }
  release_header_lock(handle);

  const int32_t found = runtime::get_be32(result + key_length - il::kRecordNumberSize);
  if (found == 0 || (mode == 0 && std::memcmp(result, key, static_cast<size_t>(prefix_length)) != 0)) {
    return -kKeyNotFound;
  }
  if (found < 0) return -kIndexDamaged;
  std::memcpy(key, result, static_cast<size_t>(key_length));
  return found;
}

}  // namespace storage
