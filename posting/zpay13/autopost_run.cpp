// The automatic posting run on the files (see autopost_run.h).
#include "posting/zpay13/autopost_run.h"

#include <cstring>
#include <vector>

#include "payroll/payroll_fields.h"
#include "storage/undo_journal.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/record_holder.h"

namespace posting {

using namespace payroll::fields;
namespace {

// A record lock held until the guard ends, whatever way the employee's posting ends.
// The employee's lock also carries this station's mark (record_holder.h), so that a
// station refused the employee is told which console posts it.
class HeldLock {
 public:
  explicit HeldLock(bool marked) : marked_(marked) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { release(); }
  // 0, kLocked (another station holds it), or another status (shown: a lock call that
  // failed says nothing about other stations).
  int16_t take(int16_t handle, int32_t record) {
    release();
    const int16_t status =
        marked_ ? storage::hold_record(record, handle) : storage::record_lock(record, handle);
    if (status != 0 && status != storage::kLocked) return storage::record_error(status, handle);
    if (status == 0) {
      handle_ = handle;
      record_ = record;
    }
    return status;
  }
  void release() {
    if (record_ > 0) {
      if (marked_) {
        storage::release_record(record_, handle_);
      } else {
        storage::record_unlock(record_, handle_);
      }
    }
    record_ = 0;
  }

 private:
  bool marked_;
  int16_t handle_ = -1;
  int32_t record_ = 0;
};

// A pay code or deduction record, read without a lock; one not in use stays empty.
int16_t read_pay_code(int16_t pay_codes, int16_t code, PayCodeData& out) {
  out = PayCodeData{};
  bool used = false;
  if (const int16_t status = payroll::table_record_in_use(pay_codes, code, used); status != 0 || !used)
    return status;
  if (const int16_t status = payroll::read_record(pay_codes, code); status != 0) return status;
  out.in_use = true;
  out.code_class = payroll::char_field(pay_codes, pay_code_field::kClass);
  out.linked_deduction =
      static_cast<int16_t>(payroll::whole_field(pay_codes, pay_code_field::kLinkedDeduction));
  out.tip_rate = payroll::real_field(pay_codes, pay_code_field::kDefaultUnitRate);
  out.hours_times_rate = payroll::char_field(pay_codes, pay_code_field::kHoursTimesRate);
  out.hours_kind = payroll::whole_field(pay_codes, pay_code_field::kHoursKind);
  return 0;
}

// The employee's codes copied into a pay line, from file 01's buffer.
void copy_employee_codes(int16_t employees, int16_t lines) {
  payroll::put_text(lines, line_field::kDepartment,
                    payroll::text_field(employees, employee_field::kDepartment));
  payroll::put_text(lines, line_field::kCompensationCode,
                    payroll::text_field(employees, employee_field::kCompensationCode));
  payroll::put_whole(lines, line_field::kUnion, payroll::whole_field(employees, employee_field::kUnion));
}

// A planned line into file 14's buffer.
int16_t fill_line(const payroll::PostingFiles& f, const PlannedLine& line, int32_t header) {
  int16_t status = storage::clear_record(payroll::kData, f.lines);
  if (status != 0) return status;
  payroll::put_whole(f.lines, line_field::kHeader, header);
  payroll::put_text(f.lines, line_field::kEmployeeNumber,
                    payroll::text_field(f.employees, employee_field::kNumber));
  payroll::put_whole(f.lines, line_field::kKind,
                     line.deduction ? payroll::kDeductionLineKind : payroll::kPayLineKind);
  payroll::put_whole(f.lines, line_field::kCode, line.code);
  payroll::put_whole(f.lines, line_field::kWorkDate, line.work_date);
  if (line.deduction) {
    payroll::put_real(f.lines, line_field::kAmount1, line.amount1);
    payroll::put_real(f.lines, line_field::kAmount2, line.amount2);
    if (line.puts_department) {
      payroll::put_text(f.lines, line_field::kDepartment, line.department);
      payroll::put_whole(f.lines, line_field::kUnion, line.union_number);
    }
    return 0;
  }
  payroll::put_real(f.lines, line_field::kHours, line.hours);
  if (line.copies_employee_codes) copy_employee_codes(f.employees, f.lines);
  if (line.puts_rate) payroll::put_real(f.lines, line_field::kRate, line.rate);
  if (line.puts_units) {
    payroll::put_real(f.lines, line_field::kUnits, line.units);
    payroll::put_real(f.lines, line_field::kUnitRate, line.unit_rate);
  }
  return payroll::put_char(f.lines, line_field::kAmountRule, line.amount_rule);
}

}  // namespace

bool ends_run(EmployeeOutcome outcome) {
  return outcome == EmployeeOutcome::header_file_full || outcome == EmployeeOutcome::line_file_full ||
         outcome == EmployeeOutcome::failed;
}

EmployeeOutcome AutopostRun::post_employee(int32_t employee_record, RunObserver& observer) {
  const payroll::PostingFiles& f = files_.chains;
  // A record another station holds is not waited for: it is being posted or worked on.
  int16_t status = payroll::read_record(f.employees, employee_record, 'g');
  if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
  if (status != 0) return EmployeeOutcome::failed;
  if (!employee_selected(selection_, payroll::read_employee(f.employees, employee_record)))
    return EmployeeOutcome::not_selected;

  HeldLock employee_lock(true), header_lock(false);
  status = employee_lock.take(f.employees, employee_record);
  if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
  if (status != 0) return EmployeeOutcome::failed;
  // Under the lock the record is current: what another station posted before it is
  // seen by the header search below.
  if (payroll::read_record(f.employees, employee_record) != 0) return EmployeeOutcome::failed;
  const payroll::EmployeeRecord employee = payroll::read_employee(f.employees, employee_record);
  if (!employee_selected(selection_, employee)) return EmployeeOutcome::not_selected;

  payroll::HeaderSearch search;
  if (payroll::find_posting_header(f, selection_.posting_date, search) != 0) return EmployeeOutcome::failed;
  if (search.header != 0 && search.closed) return EmployeeOutcome::closed;
  if (search.header != 0) {
    status = header_lock.take(f.headers, search.header);
    if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
    if (status != 0) return EmployeeOutcome::failed;
  }
  observer.posting(employee.number);

  // What the plan needs: the slots' pay codes and linked deductions, the deduction
  // entries, and which of them the header already holds.
  EmployeeData planned;
  static_cast<payroll::EmployeeRecord&>(planned) = employee;
  payroll::DeductionData linked[payroll::kStandingSlots];
  for (int s = 0; s < payroll::kStandingSlots; ++s) {
    const int16_t pay_code = planned.slots[s].pay_code;
    if (pay_code == 0) continue;
    PayCodeData& code = planned.codes[s];
    if (read_pay_code(files_.pay_codes, pay_code, code) != 0) return EmployeeOutcome::failed;
    if (code.linked_deduction != 0 &&
        payroll::read_deduction(files_.deductions, code.linked_deduction, linked[s]) != 0) {
      return EmployeeOutcome::failed;
    }
  }
  std::vector<payroll::DeductionEntry> entries;
  if (payroll::read_deduction_entries(files_.entries, files_.deductions,
                                      payroll::whole_field(f.employees, employee_field::kFirstDeductionEntry),
                                      entries) != 0) {
    return EmployeeOutcome::failed;
  }
  payroll::HeaderTotals totals;
  if (search.header != 0) {
    if (payroll::read_record(f.headers, search.header) != 0) return EmployeeOutcome::failed;
    totals = payroll::header_totals(f.headers);
    for (payroll::DeductionEntry& entry : entries) {
      if (payroll::deduction_line_exists(f, entry.deduction, entry.department.c_str(), entry.union_number,
                                         entry.already_posted) != 0) {
        return EmployeeOutcome::failed;
      }
    }
  }
  const PostingPlan plan = plan_employee_posting(
      {control_, selection_, date_of_day_, planned, entries, linked, search.header != 0, totals});

  // A posting of the date that takes nothing more (its pay is there, its deductions
  // too) is the employee's posting already: the run passes it by.
  if (search.header != 0 && plan.lines.empty()) return EmployeeOutcome::posting_exists;

  // Room for all of it, or nothing is written. Counts that cannot be read are a
  // failure (shown), not a full file.
  if (plan.create_header) {
    const int32_t free_headers = payroll::free_header_records(f);
    if (free_headers < 0) return EmployeeOutcome::failed;
    if (free_headers < 1) return EmployeeOutcome::header_file_full;
  }
  const int32_t free_lines = payroll::free_line_records(f);
  if (free_lines < 0) return EmployeeOutcome::failed;
  if (free_lines < static_cast<int32_t>(plan.lines.size())) return EmployeeOutcome::line_file_full;

  // Everything the employee's posting writes is one change: taken back whole when a
  // write fails, and by the next start when the station dies in the middle of it. The
  // first failure was shown where it happened; the run ends with it.
  storage::Change change;
  const auto taken_back = [] { return EmployeeOutcome::failed; };
  int32_t header = search.header;
  if (plan.create_header) {
    payroll::start_new_header(f.headers, plan.header.weeks, plan.header.work_days);
    payroll::put_header_owner(f.headers, employee, selection_.posting_date);
    if (payroll::link_new_header(f, search.insert_after, employee_record, header) != 0) return taken_back();
    status = header_lock.take(f.headers, header);
    if (status != 0 && status != storage::kLocked) return taken_back();
  }
  for (const PlannedLine& line : plan.lines) {
    int32_t after = 0, added = 0;
    if (payroll::find_insert_position(f, line.deduction, line.code, line.work_date, after) != 0)
      return taken_back();
    if (fill_line(f, line, header) != 0) return taken_back();
    if (payroll::link_new_line(f, line.deduction, after, added) != 0) return taken_back();
    if (payroll::put_header_totals(f.headers, line.totals) != 0 ||
        payroll::write_record(f.headers, header) != 0)
      return taken_back();
  }
  if (change.complete() != 0) return EmployeeOutcome::failed;
  return EmployeeOutcome::posted;
}

RunSummary AutopostRun::run(RunObserver& observer) {
  RunSummary summary;
  uint8_t key[storage::kMaxKeyLength] = {};
  const std::string from = selection_.from_employee.substr(0, payroll::kEmployeeNumberLength);
  std::memcpy(key, from.data(), from.size());
  std::string to = selection_.to_employee.substr(0, payroll::kEmployeeNumberLength);
  to.resize(payroll::kEmployeeNumberLength, ' ');
  for (;;) {
    const int32_t record = storage::index_find(key, storage::kMaxKeyLength, 1, files_.employee_index);
    if (record == -storage::kKeyNotFound) break;
    if (record <= 0) {
      storage::record_error(static_cast<int16_t>(-record), files_.employee_index);
      summary.ended_by = EmployeeOutcome::failed;
      break;
    }
    const std::string number(reinterpret_cast<const char*>(key), payroll::kEmployeeNumberLength);
    if (number > to) break;
    const EmployeeOutcome outcome = post_employee(record, observer);
    observer.done(number, outcome);
    if (outcome == EmployeeOutcome::posted) ++summary.posted;
    if (outcome == EmployeeOutcome::posting_exists) ++summary.skipped_existing;
    if (outcome == EmployeeOutcome::locked_elsewhere) ++summary.skipped_locked;
    if (outcome == EmployeeOutcome::closed) ++summary.skipped_closed;
    if (ends_run(outcome)) {
      summary.ended_by = outcome;
      summary.last_employee = number;
      break;
    }
  }
  return summary;
}

}  // namespace posting
