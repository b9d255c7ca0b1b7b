// The choices and the extraction of the cost-center and work-order audits (see
// cost_center_selection.h).
#include "audit/zpay10/cost_center_selection.h"

#include <cstring>

#include "payroll/payroll_fields.h"
#include "audit/selection_ranges.h"
#include "audit/work_keys.h"
#include "audit/work_file_layout.h"
#include "runtime/big_endian.h"
#include "runtime/text_helpers.h"
#include "values/calendar.h"

namespace audit {

using namespace payroll::fields;
namespace {

namespace key = cost_center_key;

// Sets the default choices, tests posting lines against them and writes one work file key for each
// line that passes. extract_cost_center_keys reads the lines in record order, brings the matching
// header into its buffer and then calls line_selected, which works from the two file buffers
// alone. The key is built from the same line buffer, so no other line may be read between the test
// and the write.
bool yes(const char* option) {
  return option[0] == 'Y' || option[0] == 'y';
}

}  // namespace

void reset_cost_center_selection(CostCenterSelection& selection, int16_t audit_kind,
                                 int16_t pay_code_capacity, int16_t deduction_capacity) {
  // Must come first: it puts the options back to "N" and the lower number and date limits to 0,
  // and would wipe out the upper limits set below.
  selection = CostCenterSelection{};
  selection.audit_kind = audit_kind;
  runtime::copy_text_to(selection.key_from, sizeof selection.key_from, kLowestText);
  runtime::copy_text_to(selection.key_to, sizeof selection.key_to, kHighestText);
  selection.pay_to = pay_code_capacity;
  selection.deduction_to = deduction_capacity;
  runtime::copy_text_to(selection.employee_from, sizeof selection.employee_from, kLowestText);
  runtime::copy_text_to(selection.employee_to, sizeof selection.employee_to, kHighestText);
  selection.date_to = values::kLastDayNumber;
}

// key_text is filled before the first test, so it holds the line's key even when the result is
// false. Ranges include both of their limits.
bool line_selected(const CostCenterSelection& selection, const AuditFiles& files, int32_t header_record,
                   char (&key_text)[9]) {
  const bool work_order = selection.audit_kind == kWorkOrderAudit;
  field_text(files.lines, work_order ? line_field::kWorkOrder : line_field::kDepartment, key_text,
             sizeof key_text);
  char employee[7];
  field_text(files.lines, line_field::kEmployeeNumber, employee, sizeof employee);
  const auto line_code = static_cast<int>(field_number(files.lines, line_field::kLineCode));
  if (work_order) {
    // The two options cover separate codes: 4 needs low_codes, 7 needs codes_7_9, and 6 or 8
    // passes without either. Cost-center audits skip these tests.
    if (!yes(selection.low_codes) && line_code <= 5) return false;
    if (!yes(selection.codes_7_9) && (line_code == 7 || line_code == 9)) return false;
  }
  // Has to precede the posting date, because without a header the buffer may still hold that of an
  // earlier line.
  if (header_record == 0) return false;
  const double posting_date = field_number(files.headers, header_field::kPostingDate);
  if (posting_date < selection.date_from || posting_date > selection.date_to) return false;
  if (!text_within(key_text, selection.key_from, selection.key_to, kDepartmentCodeLength)) return false;
  if (!text_within(employee, selection.employee_from, selection.employee_to, kEmployeeNumberLength))
    return false;
  const double code = field_number(files.lines, line_field::kCode);
  const bool deduction = field_number(files.lines, line_field::kKind) != kPayLineKind;
  // The line's kind picks the range its code is held against, so the same number can pass as a pay
  // code and fail as a deduction.
  if (deduction ? (code < selection.deduction_from || code > selection.deduction_to)
                : (code < selection.pay_from || code > selection.pay_to)) {
    return false;
  }
  // Blank keys and employees are refused however wide the ranges are.
  return !blank_text(employee) && !blank_text(key_text);
}

int16_t extract_cost_center_keys(const CostCenterSelection& selection, const AuditFiles& files,
                                 int16_t work_handle, int32_t& written, const ExtractionProgress& progress) {
  written = 0;
  const int32_t highest = highest_record(files.lines);
  int32_t header_in_buffer = 0;  // lines of one header follow each other
  tell_progress(progress, 0, highest, 0);
  for (int32_t record = 1; record <= highest; ++record) {
    tell_progress(progress, record, highest, written);
    if (!read_in_use_record(files.lines, record)) continue;
    const auto header_record = static_cast<int32_t>(field_number(files.lines, line_field::kHeader));
    // Reads a header only when it changes: lines with headers 7, 7, 0, 7 cause one read, since the
    // line without a header leaves the buffer alone.
    if (header_record != 0 && header_record != header_in_buffer) {
      const bool readable = read_in_use_record(files.headers, header_record);
      // After a failed read the buffer no longer counts as holding a header, so the next line that
      // names one reads again.
      header_in_buffer = readable ? header_record : 0;
      if (header_in_buffer == 0) continue;
    }
    char key_text[9];
    if (!line_selected(selection, files, header_record, key_text)) continue;
    uint8_t bytes[key::kSize];
    char text[11];
    // The text widths are the distances between neighbouring offsets and so follow the key layout.
    put_key_text(bytes + key::kCode, key::kEmployee - key::kCode, key_text);
    field_text(files.lines, line_field::kEmployeeNumber, text, sizeof text);
    put_key_text(bytes + key::kEmployee, key::kLineKind - key::kEmployee, text);
    const auto kind = static_cast<uint16_t>(field_number(files.lines, line_field::kKind));
    // The kind goes low byte first, so 2 is stored as 02 00, while the code and the record number
    // below go high byte first.
    bytes[key::kLineKind] = static_cast<uint8_t>(kind & 0xFF);
    bytes[key::kLineKind + 1] = static_cast<uint8_t>(kind >> 8);
    runtime::put_be16(bytes + key::kLineCode,
                      static_cast<int16_t>(field_number(files.lines, line_field::kCode)));
    field_text(files.lines, line_field::kJobCode, text, sizeof text);
    put_key_text(bytes + key::kJobCode, key::kDetailRecord - key::kJobCode, text);
    runtime::put_be32(bytes + key::kDetailRecord, record);
    if (const int16_t status = write_work_key(work_handle, written + 1, bytes, key::kSize); status != 0)
      return status;
    ++written;
  }
  tell_progress(progress, highest, highest, written, true);
  return 0;
}

}  // namespace audit
