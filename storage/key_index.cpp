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

namespace storage {

namespace il = index_layout;
using index_internal::Node;

void decode_index_header(const uint8_t* bytes, IndexHeader& header) {
  header.next_free = runtime::get_be32(bytes + il::kNextFree);
  header.in_use = runtime::get_be32(bytes + il::kInUse);
  header.capacity = runtime::get_be32(bytes + il::kCapacity);
  header.highest = runtime::get_be32(bytes + il::kHighest);
  header.root = runtime::get_be32(bytes + il::kRoot);
  header.height = static_cast<uint16_t>(runtime::get_be16(bytes + il::kHeight));
  header.key_length = static_cast<uint16_t>(runtime::get_be16(bytes + il::kKeyLength));
  header.max_keys = static_cast<uint16_t>(runtime::get_be16(bytes + il::kMaxKeys));
  header.max_height = static_cast<uint16_t>(runtime::get_be16(bytes + il::kMaxHeight));
  header.damaged = bytes[il::kDamaged];
}

void encode_index_header(const IndexHeader& header, uint8_t* bytes) {
  runtime::put_be32(bytes + il::kNextFree, header.next_free);
  runtime::put_be32(bytes + il::kInUse, header.in_use);
  runtime::put_be32(bytes + il::kCapacity, header.capacity);
  runtime::put_be32(bytes + il::kHighest, header.highest);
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
  const int64_t needed =
      il::kNodeEntries + int64_t{header.max_keys} * (header.key_length + il::kPointerSize);
  return needed <= node_size;
}

namespace index_internal {

int16_t lock_node_zero(int16_t handle) {
  int16_t status;
  while ((status = record_lock(0, handle)) == kLocked) {
  }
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
  return expected == 0 || expected == header.key_length;
}
}  // namespace

IndexWork::IndexWork(int16_t handle, runtime::MessageLocation location)
    : handle_(handle), location_(location), node_size_(node_size_of(handle)) {}

IndexWork::~IndexWork() {
  for (runtime::FarPtr block : blocks_) {
    if (block != runtime::kNullFar) runtime::arena_free(block);
  }
  if (locked_) record_unlock(0, handle_);
}

int16_t IndexWork::begin() {
  int16_t status = lock_node_zero(handle_);
  if (status != 0) return status;
  locked_ = true;
  status = files::fs_read(raw_header_, 0, sizeof raw_header_, handle_);
  if (status != 0) {
    record_unlock(0, handle_);
    locked_ = false;
    return status;
  }
  decode_index_header(raw_header_, header_);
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
  }
}

int16_t IndexWork::finish(int16_t status) {
  if (status > 0 && status != kKeyNotFound) {
    storage_message(location_, status, record_file_name(handle_).c_str());
    header_.damaged = il::kDamagedMark;
    header_changed_ = true;
  }
  if (header_changed_) {
    encode_index_header(header_, raw_header_);
    const int16_t written = files::fs_write(raw_header_, 0, sizeof raw_header_, handle_);
    if (status == 0) status = written;
  }
  record_unlock(0, handle_);
  locked_ = false;
  return status;
}

int16_t IndexWork::read_node(int32_t node, const Node& into, bool cap) const {
  if (!valid_node(node)) return kIndexDamaged;
  const int16_t status = files::fs_read(into.bytes(), node, node_size_, handle_);
  if (status != 0) return status;
  if (into.count() <= max_keys()) return 0;
  if (!cap) return kIndexDamaged;
  into.set_count(max_keys());
  return 0;
}

int16_t IndexWork::write_node(int32_t node, const Node& from) const {
  if (!valid_node(node)) return kIndexDamaged;
  return files::fs_write(from.bytes(), node, node_size_, handle_);
}

int16_t IndexWork::write_free_node(int32_t node, const Node& scratch) const {
  std::memset(scratch.bytes(), record_layout::kFreeByte, node_size_);
  return write_node(node, scratch);
}

int32_t IndexWork::find_free_node() const {
  if (header_.in_use >= header_.capacity) return -kFileFull;
  const int32_t start = header_.next_free <= 0 || header_.next_free > header_.capacity ? 1 : header_.next_free;
  // Upwards to the capacity (or the end of the file), then from 1 up to the start.
  for (int64_t node = start; node <= header_.capacity; ++node) {
    const int16_t status = record_in_use(static_cast<int32_t>(node), handle_);
    if (status == 0) return static_cast<int32_t>(node);
    if (status == kShortTransfer) break;
  }
  for (int32_t node = 1; node < start; ++node) {
    const int16_t status = record_in_use(node, handle_);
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
    record_unlock(0, handle);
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
    status = files::fs_read(node.bytes(), number, node_size, handle);
    if (status != 0) return done(-status);
    const int count = node.count();
    if (count > header.max_keys) return done(-kIndexDamaged);
    int32_t next = node.child(count);
    for (int j = 1; j <= count; ++j) {
      const int order = -node.compare(j, key);  // the search key against K_j
      if (mode == 0 && order == 0) {
        std::memcpy(result, node.key(j), static_cast<size_t>(key_length));
        next = 0;
        break;
      }
      if (mode == -1) {
        if (order > 0) {
          std::memcpy(result, node.key(j), static_cast<size_t>(key_length));
          continue;
        }
        next = node.child(j - 1);
        break;
      }
      if (order < 0) {
        std::memcpy(result, node.key(j), static_cast<size_t>(key_length));
        next = node.child(j - 1);
        break;
      }
    }
    number = next;
  }
  record_unlock(0, handle);

  const int32_t found = runtime::get_be32(result + key_length - il::kRecordNumberSize);
  if (found == 0 || (mode == 0 && std::memcmp(result, key, static_cast<size_t>(prefix_length)) != 0)) {
    return -kKeyNotFound;
  }
  if (found < 0) return -kIndexDamaged;
  std::memcpy(key, result, static_cast<size_t>(key_length));
  return found;
}

}  // namespace storage
