// Writing the keys of a station work file, and reading it: its header (record 0) and its keys 1 .. n, in order,
// a block of keys at a time, and the test that the keys stand in ascending order (a
// sort that failed may have left the file partly rewritten). A work file may hold any
// bytes: a count that runs past the file, or past what a 32-bit offset reaches, ends
// the reading with a status.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "report/page_writer.h"

namespace audit {

// Status of keys that are not in ascending order.
constexpr int16_t kKeysOutOfOrder = 241;
// Status of a count the file cannot hold (negative, or beyond a 32-bit offset).
constexpr int16_t kBadKeyCount = 34;

// A text field of a key: at most size - 1 characters of `text`, zero-filled to size.
void put_key_text(uint8_t* at, int size, const char* text);

// Writes key `record` (from 1) of the open work file: 0, or the status, shown at
// location 0 with the work file's name.
int16_t write_work_key(int16_t handle, int32_t record, const uint8_t* key, uint16_t size);

// Reads `size` header bytes (record 0 of that size): 0 or the file service's status.
int16_t read_work_header(int16_t handle, uint8_t* bytes, uint16_t size);

class WorkKeys {
 public:
  // Keys 1 .. count of `key_size` bytes of the open work file.
  WorkKeys(int16_t handle, int32_t count, uint16_t key_size);

  // The next key, nullptr after the last one or when a read failed (status()).
  const uint8_t* next();
  // The key that next() will give, without taking it; nullptr as next() would.
  const uint8_t* peek();
  // 0, or the status of the read or count that ended the keys early.
  int16_t status() const { return status_; }
  int32_t count() const { return count_; }

 private:
  bool fill();

  int16_t handle_;
  int32_t count_;
  uint16_t key_size_;
  int32_t taken_ = 0;           // keys handed out
  int32_t buffered_first_ = 0;  // number of the first key in the buffer (from 1)
  int32_t buffered_ = 0;        // keys in the buffer
  int16_t status_ = 0;
  std::vector<uint8_t> block_;
};

// A read that ended the keys early, shown at location 0; it stops the report run, so
// that no totals print over the keys not read.
void report_key_read_failure(const WorkKeys& keys);

// Walks the keys in order: `line(key)` for each (a copy of it, valid during the call),
// and `close()` after the last key of each run of keys that agree in their first
// `group_bytes` bytes; then any read failure is shown. A report run stopped by a
// failure (report::report_run_failed) ends the walk.
template <typename Line, typename Close>
void walk_key_groups(WorkKeys& keys, uint16_t key_size, size_t group_bytes, Line&& line, Close&& close) {
  std::vector<uint8_t> current(key_size);
  while (const uint8_t* key = report::report_run_failed() ? nullptr : keys.next()) {
    std::copy(key, key + key_size, current.begin());
    line(current.data());
    const uint8_t* next = keys.peek();
    if (next == nullptr ||
        !std::equal(current.begin(), current.begin() + static_cast<long>(group_bytes), next))
      close();
  }
  report_key_read_failure(keys);
}

// 0 when keys 1 .. count are in ascending byte order (equal keys allowed),
// kKeysOutOfOrder when one stands above the next, or the status of a failed read.
int16_t check_key_order(int16_t handle, int32_t count, uint16_t key_size);

}  // namespace audit
