// Writing and reading a station work file (see work_keys.h).
#include "audit/work_keys.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "audit/work_file.h"
#include "files/file_service.h"
#include "storage/storage_messages.h"

namespace audit {
namespace {

// Keys read in one transfer.
constexpr int32_t kKeysPerBlock = 256;
constexpr runtime::MessageLocation kKeyWriteLocation{0};  // and reads

}  // namespace

// `size` must be at least 1. The copy stops at size - 1, so the last byte stays zero, and fields
// of equal text are equal byte for byte.
void put_key_text(uint8_t* at, int size, const char* text) {
  std::memset(at, 0, static_cast<size_t>(size));
  std::memcpy(at, text, strnlen(text, static_cast<size_t>(size - 1)));
}

int16_t write_work_key(int16_t handle, int32_t record, const uint8_t* key, uint16_t size) {
  const int16_t status = files::fs_write(key, record, size, handle);
  if (status == 0) return 0;
  char name[kWorkFileNameSize] = "";
  work_file_name(name);
  return storage::storage_message(kKeyWriteLocation, status, name);
}

int16_t read_work_header(int16_t handle, uint8_t* bytes, uint16_t size) {
  return files::fs_read(bytes, 0, size, handle);
}

WorkKeys::WorkKeys(int16_t handle, int32_t count, uint16_t key_size)
    : handle_(handle), count_(count), key_size_(key_size) {
  // Record 0 is the header, so key n starts at n * key_size and the keys end at (count + 1) *
  // key_size. The product is 64-bit so that it cannot wrap before the test: 67108863 keys of 32
  // bytes end at 2147483648 and are refused.
  const int64_t end = (int64_t{count} + 1) * key_size;
  if (count < 0 || key_size == 0 || end > std::numeric_limits<int32_t>::max()) {
    status_ = kBadKeyCount;
    count_ = 0;
  }
  block_.resize(static_cast<size_t>(kKeysPerBlock) * std::max<uint16_t>(key_size, 1));
}

bool WorkKeys::fill() {
  if (status_ != 0 || taken_ >= count_) return false;
  if (taken_ + 1 < buffered_first_ + buffered_) return true;
  const int32_t first = taken_ + 1;
  const int32_t keys = std::min(kKeysPerBlock, count_ - taken_);
  // One transfer takes at most 65535 bytes, cut to whole keys: 256 keys of 300 bytes would need
  // 76800, so 218 are read (65400 bytes).
  const auto bytes = static_cast<uint16_t>(std::min<int64_t>(int64_t{keys} * key_size_, 0xFFFF));
  const int32_t whole = bytes / key_size_;
  int16_t status = files::fs_seek(handle_, first * int32_t{key_size_});
  if (status == 0)
    status = files::fs_read(block_.data(), -1, static_cast<uint16_t>(whole * key_size_), handle_);
  if (status != 0) {
    // The status stays set, so each later next() or peek() returns nullptr without another read.
    status_ = status;
    return false;
  }
  buffered_first_ = first;
  buffered_ = whole;
  return true;
}

// The pointer leads into block_, which a later call may refill; a caller that needs the key longer
// copies it.
const uint8_t* WorkKeys::peek() {
  if (!fill()) return nullptr;
  return block_.data() + static_cast<size_t>(taken_ + 1 - buffered_first_) * key_size_;
}

const uint8_t* WorkKeys::next() {
  const uint8_t* key = peek();
  if (key != nullptr) ++taken_;
  return key;
}

void report_key_read_failure(const WorkKeys& keys) {
  if (keys.status() == 0) return;
  char name[kWorkFileNameSize] = "";
  work_file_name(name);
  storage::storage_message(kKeyWriteLocation, keys.status(), name);
  report::stop_report_run(keys.status());
}

int16_t check_key_order(int16_t handle, int32_t count, uint16_t key_size) {
  WorkKeys keys(handle, count, key_size);
  std::vector<uint8_t> previous;
  while (const uint8_t* key = keys.next()) {
    // `previous` is a copy because next() may have refilled the block. memcmp compares unsigned
    // bytes, and only a greater predecessor fails, so duplicates pass.
    if (!previous.empty() && std::memcmp(previous.data(), key, key_size) > 0) return kKeysOutOfOrder;
    previous.assign(key, key + key_size);
  }
  return keys.status();
}

}  // namespace audit
