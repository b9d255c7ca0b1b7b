// A data record read into or written from an open file's record buffer by its number,
// and typed reads and writes of one field of that buffer, in the forms the payroll
// programs compute with, whatever numeric or text type the data dictionary stores the
// field as: reals, whole numbers, texts and single characters. A field the dictionary
// lacks shows its message through field access and reads as 0 or empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/record_file_header.h"
#include "storage/record_file.h"

namespace payroll {

constexpr int16_t kData = storage::kDataRecordType;
constexpr int16_t kControl = storage::kControlRecordType;

// Data record `record` of the file read into its buffer with `op` ('G' waits while
// another station holds the record, 'g' does not wait) or written from it ('P'):
// 0 or the status of record_op, which showed the failure.
int16_t read_record(int16_t handle, int32_t record, char op = 'G');
int16_t write_record(int16_t handle, int32_t record);

// 'I', 'L', 'J', 'Y', 'F', 'D' read as their number; a text or character field reads 0.
double real_field(int16_t handle, int16_t field, int16_t record_type = kData);
// The same numbers as whole numbers: reals truncated toward 0, kept within 32 bits.
int32_t whole_field(int16_t handle, int16_t field, int16_t record_type = kData);
// All characters of a 'T' or 'C' field (blank padding kept); "" for other types.
std::string text_field(int16_t handle, int16_t field, int16_t record_type = kData);
// The first character of a 'T' or 'C' field; a 'Y' field's byte; else 0.
char char_field(int16_t handle, int16_t field, int16_t record_type = kData);
// A 'T' field's text with its trailing blanks removed (how texts are compared).
std::string trimmed_text_field(int16_t handle, int16_t field, int16_t record_type = kData);

// Writes; each returns 0 or the status of set_field. A number put into a text field, or
// a text into a number field, stores nothing and returns the missing-field status.
int16_t put_real(int16_t handle, int16_t field, double value, int16_t record_type = kData);
int16_t put_whole(int16_t handle, int16_t field, int32_t value, int16_t record_type = kData);
int16_t put_text(int16_t handle, int16_t field, std::string_view text, int16_t record_type = kData);
// Into a 'T' or 'C' field the character (0 leaves it blank), into a 'Y' field its byte.
int16_t put_char(int16_t handle, int16_t field, char value, int16_t record_type = kData);

// The counts of record 0 of a record file, read as an add does not see them: while
// another station's add or delete holds record 0, the read waits for it. 0 or the
// status of the failed read (shown with the file's name).
int16_t read_counts(int16_t handle, files::FileHeader& header);

// The record buffer of a file's data records and its length (nullptr, 0 when none).
uint8_t* record_buffer(int16_t handle);
uint16_t record_length(int16_t handle);
// Whether the buffer holds what a free record starts with (its first bytes all FFh).
bool buffer_holds_free_record(int16_t handle);

}  // namespace payroll
