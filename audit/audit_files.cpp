// The audits' files (see audit_files.h).
#include "audit/audit_files.h"

#include <algorithm>

#include <cstring>
#include <vector>

#include "report/page_writer.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "files/record_file_header.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace audit {

using namespace payroll::fields;
namespace {

// Gives the audits read access to the payroll files by handle and record number. open_audit_files
// fills the handles; a record is then loaded by number, or by code through an index, while
// IndexWalk yields record numbers in key order without loading the data record. field_number and
// field_text take no record number: they read the record last loaded on the handle, so another
// read on the same handle changes what they return.
constexpr uint8_t kReadOnly = 1;
constexpr uint8_t kShared = 0;
constexpr runtime::MessageLocation kIndexErrorLocation{0};
// A field is at most 255 bytes long; its text form adds the terminator.
constexpr size_t kFieldBufferSize = 256 + 8;

// Ties a file number to its member of AuditFiles; nullptr marks a number the audits have no member
// for, which open_audit_files leaves out of its list.
int16_t* handle_of(AuditFiles& files, int16_t file_number) {
  switch (file_number) {
    case file_number::kEmployees:
      return &files.employees;
    case file_number::kEmployeeNumberIndex:
      return &files.employee_index;
    case file_number::kPayCodes:
      return &files.pay_codes;
    case file_number::kDeductions:
      return &files.deductions;
    case file_number::kCodeTable:
      return &files.codes;
    case file_number::kCodeIndex:
      return &files.code_index;
    case file_number::kDepartments:
      return &files.departments;
    case file_number::kDepartmentIndex:
      return &files.department_index;
    case file_number::kHeaders:
      return &files.headers;
    case file_number::kLines:
      return &files.lines;
    case file_number::kDeductionEntries:
      return &files.deduction_totals;
    case file_number::kPayCodeTotals:
      return &files.pay_code_totals;
    default:
      return nullptr;
  }
}

// The field's bytes as get_field delivers them, and its type; false when the file has
// no such field.
bool fetch(int16_t handle, int16_t field, int16_t record_type, uint8_t (&bytes)[kFieldBufferSize],
           char& type) {
  // Zeroed first, so whatever the field does not fill reads as zero and not as stack contents.
  std::memset(bytes, 0, sizeof bytes);
  const storage::FieldDescriptor descriptor = storage::find_field(record_type, field, handle);
  if (!descriptor) return false;
  type = static_cast<char>(descriptor.data_type());
  return storage::get_field(record_type, field, bytes, handle) == 0;
}

}  // namespace

int16_t open_audit_files(std::initializer_list<int16_t> file_numbers, AuditFiles& files) {
  std::vector<storage::FileListEntry> list;
  for (int16_t number : file_numbers) {
    int16_t* handle = handle_of(files, number);
    if (handle != nullptr) list.push_back({number, kReadOnly, kShared, handle});
  }
  // open_files receives a bare pointer without a count, so this entry has to close the list.
  list.push_back({0, 0, 0, nullptr});
  const runtime::ProgramContext& context = runtime::program_context();
  return storage::open_files(context.module_code, context.company_code, list.data());
}

int16_t read_data_record(int16_t handle, int32_t record) {
  if (record < 1 || handle < 0) return storage::kBadRecordNumber;
  return payroll::read_record(handle, record);
}

bool data_record_in_use(int16_t handle, int32_t record) {
  return record >= 1 && storage::record_in_use(record, handle) == storage::kRecordInUse;
}

// False covers a bad number, an unopened file, a record not in use and a failed read alike; the
// result does not tell them apart.
bool read_in_use_record(int16_t handle, int32_t record) {
  return record >= 1 && handle >= 0 &&
         storage::record_get_in_use(storage::kDataRecordType, record, handle) == storage::kRecordInUse;
}

void clear_data_record(int16_t handle) {
  if (handle >= 0) storage::clear_record(storage::kDataRecordType, handle);
}

// Returns the record number with the record loaded, or 0 with the record cleared. The key is the
// code padded with spaces to `length`, which must not exceed kMaxKeyLength: "A1" with length 6 is
// searched as "A1" and four spaces.
int32_t read_by_code(int16_t index_handle, int16_t data_handle, const char* code, int length) {
  uint8_t key[storage::kMaxKeyLength] = {};
  std::memset(key, ' ', static_cast<size_t>(length));
  std::memcpy(key, code, strnlen(code, static_cast<size_t>(length)));
  // An index that is not open counts as a code not found, so it does not stop the report.
  const int32_t found = index_handle < 0
                            ? -storage::kKeyNotFound
                            : storage::index_find(key, static_cast<int16_t>(length), 0, index_handle);
  if (found > 0) {
    const int16_t status = read_data_record(data_handle, found);
    if (status == 0) return found;
    // Shown by the record file manager. A report would print the line without it.
    report::stop_report_run(status);
  }
  // index_find gives errors as negated statuses. A missing code is an ordinary answer and passes
  // silently; any other error is shown with the index file's name and stops the run.
  if (found < 0 && found != -storage::kKeyNotFound) {
    report::stop_report_run(storage::storage_message(kIndexErrorLocation, static_cast<int16_t>(-found),
                                                     storage::record_file_name(index_handle).c_str()));
  }
  // Failed lookups all end here. Without the clearing, the fields would still show the record of
  // the code looked up before.
  clear_data_record(data_handle);
  return 0;
}

IndexWalk::IndexWalk(int16_t index_handle, const char* from, int length)
    : handle_(index_handle), length_(length) {
  std::memset(key_, ' ', static_cast<size_t>(length));
  std::memcpy(key_, from, strnlen(from, static_cast<size_t>(length)));
}

// Each call returns the next record number and copies its code out, so `code_out` needs length_ +
// 1 bytes. The found code is not compared with the starting one: the walk runs on into later
// codes, and a caller wanting a single code must check `code_out`.
int32_t IndexWalk::next(char* code_out) {
  code_out[0] = '\0';
  if (ended_ || handle_ < 0) return 0;
  // The first search passes only the code, so that the record number after it counts
  // as 0 and the first key of the code is found; later ones pass the whole key found.
  const int16_t prefix =
      started_ ? static_cast<int16_t>(storage::kMaxKeyLength) : static_cast<int16_t>(length_);
  started_ = true;
  const int32_t found = storage::index_find(key_, prefix, 1, handle_);
  if (found <= 0) {
    // Set for errors as well as for the end of the index, so an error is shown once and later
    // calls return 0 without searching.
    ended_ = true;
    if (found != -storage::kKeyNotFound) {
      storage::storage_message(kIndexErrorLocation, static_cast<int16_t>(-found),
                               storage::record_file_name(handle_).c_str());
    }
    return 0;
  }
  std::memcpy(code_out, key_, static_cast<size_t>(length_));
  code_out[length_] = '\0';
  return found;
}

// A chain that visits no record twice cannot have more steps than there are records. With a
// highest record of 40, a 41st step proves that the chain loops.
int32_t chain_step_limit(int16_t handle) {
  return highest_record(handle);
}

double field_number(int16_t handle, int16_t field, int16_t record_type) {
  uint8_t bytes[kFieldBufferSize];
  char type = 0;
  if (!fetch(handle, field, record_type, bytes, type)) return 0.0;
  switch (type) {
    case 'D':
    case 'F': {
      double value = 0.0;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
    case 'I': {
      int16_t value = 0;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
    case 'L':
    case 'J': {
      int32_t value = 0;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
    case 'Y':
      return bytes[0];
    default:
      return 0.0;
  }
}

// `out` is emptied first, so a missing field, a failed read or a type other than T or C leaves an
// empty string; `capacity` must be at least 1.
void field_text(int16_t handle, int16_t field, char* out, size_t capacity) {
  out[0] = '\0';
  uint8_t bytes[kFieldBufferSize];
  char type = 0;
  if (!fetch(handle, field, storage::kDataRecordType, bytes, type) || (type != 'T' && type != 'C')) return;
  runtime::copy_text_to(out, capacity, reinterpret_cast<const char*>(bytes));
}

int32_t highest_record(int16_t handle) {
  files::FileHeader header;
  // With no open file or no readable header the answer is 0, so a walk from record 1 up to it does
  // nothing.
  if (handle < 0 || storage::header_read_waiting(header, handle) != 0) return 0;
  // A header may claim more than the file holds: no walk goes past the file's end.
  return std::min(header.highest, storage::records_held(handle));
}

bool blank_text(const char* text) {
  return runtime::all_blank(text) != 0;
}

}  // namespace audit
