// Binary search over a record file kept in key order (see sorted_find.h).
#include "storage/sorted_find.h"

#include <cstring>

#include "files/file_service.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace storage {
namespace {

bool is_free(const uint8_t* record, uint16_t record_length) {
  if (record_length < record_layout::kFreeMarkSize) return false;
  for (int i = 0; i < record_layout::kFreeMarkSize; ++i) {
    if (record[i] != record_layout::kFreeByte) return false;
  }
  return true;
}

int compare_key(const uint8_t* record, const uint8_t* key, int16_t key_length, int16_t key_offset) {
  return std::memcmp(record + key_offset, key, static_cast<size_t>(key_length));
}

}  // namespace

int32_t sorted_find(int32_t low_record, int32_t high_record, const uint8_t* key, int16_t key_length,
                    uint8_t* record_buffer, uint16_t record_length, int16_t key_offset, int16_t handle,
                    runtime::MessageLocation location, int16_t not_found_status) {
  // A key that does not lie inside the record can match nothing.
  if (key_length < 0 || key_offset < 0 || key_offset + key_length > record_length) {
    storage_message(location, not_found_status);
    return 0;
  }
  int64_t low = low_record < 1 ? 1 : low_record;
  int64_t high = high_record;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    auto probe = static_cast<int32_t>(middle);
    int16_t status = files::fs_read(record_buffer, probe, record_length, handle);
    if (status != 0) return -storage_message(location, status);
    // The record compared is the first record in use at or after the middle; when the
    // upper part holds none, the search goes on in the lower part.
    while (is_free(record_buffer, record_length) && probe < high) {
      ++probe;
      status = files::fs_read(record_buffer, probe, record_length, handle);
      if (status != 0) return -storage_message(location, status);
    }
    if (is_free(record_buffer, record_length)) {
      high = middle - 1;
      continue;
    }
    const int order = compare_key(record_buffer, key, key_length, key_offset);
    if (order == 0) return probe;
    if (order > 0) {
      high = middle - 1;
    } else {
      low = probe + 1;
    }
  }
  storage_message(location, not_found_status);
  return 0;
}

int32_t sorted_find_first(int32_t high, const uint8_t* key, int16_t key_length, uint8_t* record_buffer,
                          uint16_t record_length, int16_t key_offset, int16_t handle,
                          runtime::MessageLocation location, int16_t not_found_status) {
  const int32_t found = sorted_find(1, high, key, key_length, record_buffer, record_length, key_offset,
                                    handle, location, not_found_status);
  if (found <= 1) return found;
  // Walk back over the run of matching records (free records inside the run are
  // stepped over) and leave the first of them in the buffer.
  int32_t first = found;
  for (int32_t candidate = found - 1; candidate >= 1; --candidate) {
    const int16_t status = files::fs_read(record_buffer, candidate, record_length, handle);
    if (status != 0) return -storage_message(location, status);
    if (is_free(record_buffer, record_length)) continue;
    if (compare_key(record_buffer, key, key_length, key_offset) != 0) break;
    first = candidate;
  }
  const int16_t status = files::fs_read(record_buffer, first, record_length, handle);
  if (status != 0) return -storage_message(location, status);
  return first;
}

}  // namespace storage
