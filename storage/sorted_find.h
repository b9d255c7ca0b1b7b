// Binary search in a record file kept in key order, stepping over free records: the
// record whose key (key length bytes at the key offset) equals the search key, and the
// first of a run of such records.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"

namespace storage {

// The record number (> 0) found, 0 when not found (after the not-found status is shown
// at the caller's location), or minus the status of a failed read (shown there too).
// The record found is left in `record_buffer`.
int32_t sorted_find(int32_t low, int32_t high, const uint8_t* key, int16_t key_length, uint8_t* record_buffer,
                    uint16_t record_length, int16_t key_offset, int16_t handle,
                    runtime::MessageLocation location, int16_t not_found_status);
// As sorted_find over 1 to high, then back to the first record, in record order, of the
// run whose key matches.
int32_t sorted_find_first(int32_t high, const uint8_t* key, int16_t key_length, uint8_t* record_buffer,
                          uint16_t record_length, int16_t key_offset, int16_t handle,
                          runtime::MessageLocation location, int16_t not_found_status);

}  // namespace storage
