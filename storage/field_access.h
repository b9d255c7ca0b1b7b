// Field access by record type and field number on the record buffers that open_files
// built: find_field, get_field and set_field with their conversions by data type and
// the change tracking of key fields, clear_record, fill_record, and the reset of the
// tracking after a get, add or put.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"
#include "runtime/status.h"
#include "storage/data_dictionary.h"

namespace storage {

// Message locations of field access.
constexpr runtime::MessageLocation kGetFieldLocation{51};
constexpr runtime::MessageLocation kSetFieldLocation{70};
constexpr runtime::MessageLocation kClearRecordLocation{13};
// Statuses of field access (the shared names of runtime/status.h).
using runtime::status::kNotInDictionary;      // the field
using runtime::status::kTypeNotInDictionary;  // the record type

// The first descriptor of the file that matches; 0 as type or field number matches any.
FieldDescriptor find_field(int16_t record_type, int16_t field_number, int16_t handle);
// Copies the field's value in the program's form into `destination` ('T': the
// characters and a terminating zero; 'I' int16_t; 'L', 'J' int32_t; 'F', 'D' double;
// other types the raw bytes). 0, or 35 after message 35 at location 51.
int16_t get_field(int16_t record_type, int16_t field_number, void* destination, int16_t handle);
// Stores the program's value (same forms as get_field; a 'T' text may be shorter than
// the field and is blank-padded) and keeps the change flag. 0, or 35 after message 35
// at location 70.
int16_t set_field(int16_t record_type, int16_t field_number, const void* source, int16_t handle);
// Blanks the 'T' fields and zeroes all others of the type; flags 'Y' become 'N'.
// 0, or 36 after message 36 at location 13 when the type has no fields.
int16_t clear_record(int16_t record_type, int16_t handle);
// Fills the file's record buffer with FFh, record length long.
void fill_record(int16_t handle);
// After a successful get, add or put: every tracked field of the type takes its current
// value as its saved value and the flag 'N'.
void reset_change_tracking(int16_t record_type, int16_t handle);

// The stored form of an amount ('F') and back.
int32_t amount_to_stored(double value);
double amount_from_stored(int32_t stored);

}  // namespace storage
