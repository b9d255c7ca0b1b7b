// Reading a posting line with its header and employee (see posting_line_reader.h).
#include "audit/posting_line_reader.h"

#include <cstring>

#include "payroll/payroll_fields.h"
#include "report/page_writer.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace audit {

using namespace payroll::fields;
namespace {

// Reads data record `record` of the file into its buffer when it is in use, in one
// read: true when it was read. A record that is free or lies past the end of the file
// is not there. One that another station holds while it posts is waited for, as every
// read of a record waits. Any other failure (the disk's) is shown by the record file
// manager and stops the report, which would otherwise go on without the record.
bool read_if_in_use(int16_t handle, int32_t record) {
  if (record < 1) return false;
  const int16_t use = storage::record_get_in_use(storage::kDataRecordType, record, handle);
  if (use == storage::kRecordInUse) return true;
  if (use != 0 && use != runtime::status::kShortTransfer) report::stop_report_run(use);
  return false;
}

}  // namespace

bool PostingLineReader::read(int32_t record, PostingLine& line) {
  line = PostingLine{};
  if (!read_if_in_use(files_.lines, record)) return false;
  line.record = record;
  field_text(files_.lines, line_field::kEmployeeNumber, line.employee, sizeof line.employee);
  line.kind = static_cast<int16_t>(field_number(files_.lines, line_field::kKind));
  line.code = static_cast<int16_t>(field_number(files_.lines, line_field::kCode));
  line.line_code = static_cast<int16_t>(field_number(files_.lines, line_field::kLineCode));
  field_text(files_.lines, line_field::kDepartment, line.department, sizeof line.department);
  field_text(files_.lines, line_field::kCompensationCode, line.cost_code, sizeof line.cost_code);
  field_text(files_.lines, line_field::kWorkOrder, line.work_order, sizeof line.work_order);
  field_text(files_.lines, line_field::kJobCode, line.job_code, sizeof line.job_code);

  const auto header = static_cast<int32_t>(field_number(files_.lines, line_field::kHeader));
  if (header != header_in_buffer_) {
    header_in_buffer_ = header;
    if (!read_if_in_use(files_.headers, header)) clear_data_record(files_.headers);
    char source[9] = "";
    field_text(files_.headers, header_field::kSource, source, sizeof source);
    header_voided_ = std::strncmp(source, kVoidedSource, 8) == 0;
  }
  line.voided = header_voided_;

  if (std::strcmp(line.employee, employee_in_buffer_) != 0) {
    std::memcpy(employee_in_buffer_, line.employee, sizeof employee_in_buffer_);
    read_by_code(files_.employee_index, files_.employees, line.employee, kEmployeeNumberLength);
  }
  return true;
}

}  // namespace audit
