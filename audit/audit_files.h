// The audits' files: opening the payroll files a program reads (shared, read only),
// their handles, and the reads the audits make of them: a record by number or through
// an index by its code, and a field's value as a number or a text whatever type the
// data dictionary gives it, through a buffer that holds any field (a dictionary may
// make a field wider than the audits expect, and no read may run past a buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace audit {

struct AuditFiles {
  int16_t employees = -1;
  int16_t employee_index = -1;
  int16_t pay_codes = -1;
  int16_t deductions = -1;
  int16_t codes = -1;
  int16_t code_index = -1;
  int16_t departments = -1;
  int16_t department_index = -1;
  int16_t headers = -1;
  int16_t lines = -1;
  int16_t deduction_totals = -1;
  int16_t pay_code_totals = -1;
};

// Opens the payroll files numbered (shared, read only) into `files`: 0, or the status
// of open_files (which showed the failure).
int16_t open_audit_files(std::initializer_list<int16_t> file_numbers, AuditFiles& files);

// Reads data record `record` into the file's buffer: 0 or the status (shown by the
// record file manager). A record number below 1 is refused without a read.
int16_t read_data_record(int16_t handle, int32_t record);
// Whether data record `record` is in use (a read failure counts as not in use).
bool data_record_in_use(int16_t handle, int32_t record);
// Reads data record `record` into the file's buffer when it is in use, in one read:
// true when it was read. A free record leaves the buffer as it was; a record past the
// end of the file is not there; a failed read is shown by the record file manager.
bool read_in_use_record(int16_t handle, int32_t record);
// Blanks the data record buffer (text fields blank, the others zero).
void clear_data_record(int16_t handle);

// Finds `code` (blank-padded to `length`) through the index and reads its record into
// the data file's buffer; the record number, or 0 with the buffer cleared when the
// code is not there. Another failure of the index is shown at location 0; it, and a
// failed read of the record, stop a report that is running (report_run_failed).
int32_t read_by_code(int16_t index_handle, int16_t data_handle, const char* code, int length);

// An index in key order from the first key whose code (its first `length` bytes) is
// not below `from` (blank-padded). next() gives each key's record number and code, and
// 0 after the last key; an index failure other than its end is shown at location 0 and
// ends the walk.
class IndexWalk {
 public:
  IndexWalk(int16_t index_handle, const char* from, int length);
  int32_t next(char* code_out /* length + 1 bytes */);

 private:
  int16_t handle_;
  int length_;
  bool started_ = false;
  bool ended_ = false;
  uint8_t key_[512] = {};
};

// The records of a chain through its next field, from `head` on: each is read into the
// file's buffer before `visit` sees it. The walk ends at a link of 0, at a link to a
// record outside the file or not in use, or after as many steps as the file has
// records (a chain that goes round in a circle).
template <typename Visit>
void walk_chain(int16_t handle, int32_t head, int16_t next_field, Visit&& visit);
int32_t chain_step_limit(int16_t handle);

// The field of the file's current data record (record_type 1 reads the control
// record) as a number: 'D' and 'F' as they are, 'I', 'L', 'J' and 'Y' converted, a
// text or a missing field 0.
double field_number(int16_t handle, int16_t field, int16_t record_type = 2);
// As text into `out` (`capacity` bytes, at least 1): a text field's characters as
// stored (blank-padded), any other field or a missing one empty.
void field_text(int16_t handle, int16_t field, char* out, size_t capacity);

// The highest record number in use of a data file, from its header (0 when the header
// cannot be read).
int32_t highest_record(int16_t handle);

// Whether a text holds nothing but blanks (or nothing).
bool blank_text(const char* text);

template <typename Visit>
void walk_chain(int16_t handle, int32_t head, int16_t next_field, Visit&& visit) {
  const int32_t limit = chain_step_limit(handle);
  int32_t record = head;
  for (int32_t steps = 0; record > 0 && steps < limit; ++steps) {
    if (!read_in_use_record(handle, record)) return;
    const auto next = static_cast<int32_t>(field_number(handle, next_field));
    visit(record);
    record = next;
  }
}

}  // namespace audit
