// New posting headers and their totals (see posting_header.h).
#include "payroll/posting_header.h"

#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/record_file.h"

namespace payroll {

// Fills and reads a posting header in the data record buffer, and keeps the last posting date in
// the file's record 0. The header functions touch only the buffer, so the caller reads the header
// before and writes it after. A new header begins with start_new_header, whose clearing would wipe
// an owner or totals put in earlier.
void start_new_header(int16_t headers, double weeks, double work_days) {
  storage::clear_record(kData, headers);
  put_text(headers, header_field::kSource, kAutomaticSource);
  put_char(headers, header_field::kDepartmentRequired, 'N');
  put_real(headers, header_field::kWeeks, weeks);
  put_real(headers, header_field::kWorkDays, work_days);
}

// Leaves the chain links alone; link_new_header sets them when it adds the record.
void put_header_owner(int16_t headers, const EmployeeRecord& employee, int32_t posting_date) {
  put_whole(headers, header_field::kEmployee, employee.record);
  put_text(headers, header_field::kEmployeeNumber, employee.number);
  put_whole(headers, header_field::kSelection3, employee.selection3);
  put_whole(headers, header_field::kPostingDate, posting_date);
}

HeaderTotals header_totals(int16_t headers) {
  HeaderTotals t;
  t.regular_hours = real_field(headers, header_field::kRegularHours);
  t.overtime_hours = real_field(headers, header_field::kOvertimeHours);
  t.premium_hours = real_field(headers, header_field::kPremiumHours);
  t.gross = real_field(headers, header_field::kGross);
  t.net = real_field(headers, header_field::kNet);
  return t;
}

// Stops at the first failing put and returns its status, with the earlier totals already changed
// in the buffer. The two calculation status fields are reset only once all five totals are in.
int16_t put_header_totals(int16_t headers, const HeaderTotals& t) {
  int16_t status = put_real(headers, header_field::kRegularHours, t.regular_hours);
  if (status == 0) status = put_real(headers, header_field::kOvertimeHours, t.overtime_hours);
  if (status == 0) status = put_real(headers, header_field::kPremiumHours, t.premium_hours);
  if (status == 0) status = put_real(headers, header_field::kGross, t.gross);
  if (status == 0) status = put_real(headers, header_field::kNet, t.net);
  if (status == 0) status = put_whole(headers, header_field::kCalculationStatus1, 0);
  if (status == 0) status = put_char(headers, header_field::kCalculationStatus2, 0);
  return status;
}

// Reads record 0 afresh through the control buffer; a failed read gives 0.
int32_t last_posting_date(int16_t headers) {
  int32_t record = 0;
  if (storage::record_op(kControl, record, headers, 'G') != 0) return 0;
  return whole_field(headers, header_control_field::kLastPostingDate, kControl);
}

int16_t store_last_posting_date(int16_t headers, int32_t posting_date) {
  // Record 0 also holds the counts that other stations' adds change under this lock.
  int16_t status = storage::header_lock(headers);
  if (status != 0) return storage::record_error(status, headers);
  int32_t record = 0;
  // Read only once the lock is held: the put below writes back the whole record, and counts read
  // earlier could overwrite another station's add.
  status = storage::record_op(kControl, record, headers, 'G');
  if (status == 0)
    status = put_whole(headers, header_control_field::kLastPostingDate, posting_date, kControl);
  if (status == 0) status = storage::record_op(kControl, record, headers, 'P');
  // Reached after a failed read, put or write too, so the lock is not left behind.
  storage::record_unlock(0, headers);
  return status;
}
}  // namespace payroll
