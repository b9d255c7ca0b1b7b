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

namespace posting {
namespace {

constexpr int kEmployeeNumberLength = 6;

// A record lock held until the guard ends, whatever way the employee's posting ends.
class HeldLock {
 public:
  HeldLock() = default;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { release(); }
  // 0, kLocked (another station holds it), or another status (shown: a lock call that
  // failed says nothing about other stations).
  int16_t take(int16_t handle, int32_t record) {
    release();
    const int16_t status = storage::record_lock(record, handle);
    if (status != 0 && status != storage::kLocked) return storage::record_error(status, handle);
    if (status == 0) {
      handle_ = handle;
      record_ = record;
    }
    return status;
  }
  void release() {
    if (record_ > 0) storage::record_unlock(record_, handle_);
    record_ = 0;
  }

 private:
  int16_t handle_ = -1;
  int32_t record_ = 0;
};

// Whether a table record is in use: 0 with the answer, or the status of a mark that
// cannot be read (shown): a read failure is no "not in use".
int16_t in_use(int16_t handle, int32_t record, bool& used) {
  used = false;
  if (record <= 0) return 0;
  const int16_t status = storage::record_in_use(record, handle);
  if (status != 0 && status != storage::kRecordInUse) return storage::record_error(status, handle);
  used = status == storage::kRecordInUse;
  return 0;
}

int16_t read(int16_t handle, int32_t record, char op = 'G') {
  int32_t number = record;
  return storage::record_op(kData, number, handle, op);
}

int16_t write(int16_t handle, int32_t record) {
  int32_t number = record;
  return storage::record_op(kData, number, handle, 'P');
}

// The employee in file 01's buffer.
EmployeeData employee_of(int16_t employees, int32_t record) {
  EmployeeData e;
  e.record = record;
  e.number = text_field(employees, employee_field::kNumber);
  e.pay_type = whole_field(employees, employee_field::kPayType);
  e.status = trimmed_text_field(employees, employee_field::kStatus);
  e.department = text_field(employees, employee_field::kDepartment);
  e.compensation_code = text_field(employees, employee_field::kCompensationCode);
  e.union_number = whole_field(employees, employee_field::kUnion);
  e.selection1 = real_field(employees, employee_field::kSelection1);
  e.selection2 = real_field(employees, employee_field::kSelection2);
  e.selection3 = real_field(employees, employee_field::kSelection3);
  e.periods_per_year = whole_field(employees, employee_field::kPeriodsPerYear);
  e.first_work_day = whole_field(employees, employee_field::kFirstWorkDay);
  e.units = real_field(employees, employee_field::kStandingUnits);
  e.unit_rate = real_field(employees, employee_field::kStandingUnitRate);
  for (int s = 0; s < kStandingSlots; ++s) {
    const StandingSlotFields& f = kStandingSlotFields[s];
    e.slots[s].pay_code = static_cast<int16_t>(whole_field(employees, f.pay_code));
    e.slots[s].rate = real_field(employees, f.rate);
    e.slots[s].hours = f.hours != 0 ? real_field(employees, f.hours) : 0;
  }
  return e;
}

// A pay code or deduction record, read without a lock; one not in use stays empty.
int16_t read_pay_code(int16_t pay_codes, int16_t code, PayCodeData& out) {
  out = PayCodeData{};
  bool used = false;
  if (const int16_t status = in_use(pay_codes, code, used); status != 0 || !used) return status;
  if (const int16_t status = read(pay_codes, code); status != 0) return status;
  out.in_use = true;
  out.code_class = char_field(pay_codes, pay_code_field::kClass);
  out.linked_deduction = static_cast<int16_t>(whole_field(pay_codes, pay_code_field::kLinkedDeduction));
  out.tip_rate = real_field(pay_codes, pay_code_field::kDefaultUnitRate);
  out.hours_times_rate = char_field(pay_codes, pay_code_field::kHoursTimesRate);
  out.hours_kind = whole_field(pay_codes, pay_code_field::kHoursKind);
  return 0;
}

int16_t read_deduction(int16_t deductions, int16_t number, DeductionData& out) {
  out = DeductionData{};
  bool used = false;
  if (const int16_t status = in_use(deductions, number, used); status != 0 || !used) return status;
  if (const int16_t status = read(deductions, number); status != 0) return status;
  out.in_use = true;
  out.calculation_code1 = static_cast<int16_t>(whole_field(deductions, deduction_field::kCalculationCode1));
  out.calculation_code2 = static_cast<int16_t>(whole_field(deductions, deduction_field::kCalculationCode2));
  out.amount1 = real_field(deductions, deduction_field::kDefaultAmount1);
  out.amount2 = real_field(deductions, deduction_field::kDefaultAmount2);
  return 0;
}

// The employee's deduction entries along the chain of file 16 (employee field 8, next
// field 6); a chain that leaves the file, meets a free record or goes round is damaged.
int16_t read_entries(int16_t entries, int16_t deductions, int32_t first, std::vector<DeductionEntry>& out) {
  out.clear();
  files::FileHeader header;
  if (first == 0) return 0;
  if (const int16_t status = read_counts(entries, header); status != 0) return status;
  int32_t record = first;
  for (int32_t steps = 0; record != 0; ++steps) {
    if (steps >= header.capacity || record < 1 || record > header.capacity)
      return storage::record_error(kChainDamaged, entries);
    if (const int16_t status = read(entries, record); status != 0) return status;
    if (buffer_holds_free_record(entries)) return storage::record_error(kChainDamaged, entries);
    DeductionEntry e;
    e.deduction = static_cast<int16_t>(whole_field(entries, entry_field::kDeduction));
    e.code = text_field(entries, entry_field::kCode);
    e.department = text_field(entries, entry_field::kDepartment);
    e.union_number = whole_field(entries, entry_field::kUnion);
    e.to_date1 = real_field(entries, entry_field::kToDate1);
    e.to_date2 = real_field(entries, entry_field::kToDate2);
    e.amount1 = real_field(entries, entry_field::kAmount1);
    e.amount2 = real_field(entries, entry_field::kAmount2);
    e.limit1 = real_field(entries, entry_field::kLimit1);
    e.limit2 = real_field(entries, entry_field::kLimit2);
    record = whole_field(entries, entry_field::kNext);
    out.push_back(e);
  }
  for (DeductionEntry& e : out)
    if (const int16_t status = read_deduction(deductions, e.deduction, e.table); status != 0) return status;
  return 0;
}

HeaderTotals totals_of(int16_t headers) {
  HeaderTotals t;
  t.regular_hours = real_field(headers, header_field::kRegularHours);
  t.overtime_hours = real_field(headers, header_field::kOvertimeHours);
  t.premium_hours = real_field(headers, header_field::kPremiumHours);
  t.gross = real_field(headers, header_field::kGross);
  t.net = real_field(headers, header_field::kNet);
  return t;
}

int16_t put_totals(int16_t headers, const HeaderTotals& t) {
  int16_t status = put_real(headers, header_field::kRegularHours, t.regular_hours);
  if (status == 0) status = put_real(headers, header_field::kOvertimeHours, t.overtime_hours);
  if (status == 0) status = put_real(headers, header_field::kPremiumHours, t.premium_hours);
  if (status == 0) status = put_real(headers, header_field::kGross, t.gross);
  if (status == 0) status = put_real(headers, header_field::kNet, t.net);
  if (status == 0) status = put_whole(headers, header_field::kCalculationStatus1, 0);
  if (status == 0) status = put_char(headers, header_field::kCalculationStatus2, 0);
  return status;
}

// The employee's codes copied into a pay line, from file 01's buffer.
void copy_employee_codes(int16_t employees, int16_t lines) {
  put_text(lines, line_field::kDepartment, text_field(employees, employee_field::kDepartment));
  put_text(lines, line_field::kCompensationCode, text_field(employees, employee_field::kCompensationCode));
  put_whole(lines, line_field::kUnion, whole_field(employees, employee_field::kUnion));
}

// A planned line into file 14's buffer.
int16_t fill_line(const PostingFiles& f, const PlannedLine& line, int32_t header) {
  int16_t status = storage::clear_record(kData, f.lines);
  if (status != 0) return status;
  put_whole(f.lines, line_field::kHeader, header);
  put_text(f.lines, line_field::kEmployeeNumber, text_field(f.employees, employee_field::kNumber));
  put_whole(f.lines, line_field::kKind, line.deduction ? kDeductionLineKind : kPayLineKind);
  put_whole(f.lines, line_field::kCode, line.code);
  put_whole(f.lines, line_field::kWorkDate, line.work_date);
  if (line.deduction) {
    put_real(f.lines, line_field::kAmount1, line.amount1);
    put_real(f.lines, line_field::kAmount2, line.amount2);
    if (line.puts_department) {
      put_text(f.lines, line_field::kDepartment, line.department);
      put_whole(f.lines, line_field::kUnion, line.union_number);
    }
    return 0;
  }
  put_real(f.lines, line_field::kHours, line.hours);
  if (line.copies_employee_codes) copy_employee_codes(f.employees, f.lines);
  if (line.puts_rate) put_real(f.lines, line_field::kRate, line.rate);
  if (line.puts_units) {
    put_real(f.lines, line_field::kUnits, line.units);
    put_real(f.lines, line_field::kUnitRate, line.unit_rate);
  }
  return put_char(f.lines, line_field::kAmountRule, line.amount_rule);
}

}  // namespace

bool ends_run(EmployeeOutcome outcome) {
  return outcome == EmployeeOutcome::header_file_full || outcome == EmployeeOutcome::line_file_full ||
         outcome == EmployeeOutcome::failed;
}

EmployeeOutcome AutopostRun::post_employee(int32_t employee_record, RunObserver& observer) {
  const PostingFiles& f = files_.chains;
  // A record another station holds is not waited for: it is being posted or worked on.
  int16_t status = read(f.employees, employee_record, 'g');
  if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
  if (status != 0) return EmployeeOutcome::failed;
  if (!employee_selected(selection_, employee_of(f.employees, employee_record))) return EmployeeOutcome::not_selected;

  HeldLock employee_lock, header_lock;
  status = employee_lock.take(f.employees, employee_record);
  if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
  if (status != 0) return EmployeeOutcome::failed;
  // Under the lock the record is current: what another station posted before it is
  // seen by the header search below.
  if (read(f.employees, employee_record) != 0) return EmployeeOutcome::failed;
  const EmployeeData employee = employee_of(f.employees, employee_record);
  if (!employee_selected(selection_, employee)) return EmployeeOutcome::not_selected;

  HeaderSearch search;
  if (find_posting_header(f, selection_.posting_date, search) != 0) return EmployeeOutcome::failed;
  if (search.header != 0 && search.closed) return EmployeeOutcome::closed;
  if (search.header != 0) {
    status = header_lock.take(f.headers, search.header);
    if (status == storage::kLocked) return EmployeeOutcome::locked_elsewhere;
    if (status != 0) return EmployeeOutcome::failed;
  }
  observer.posting(employee.number);

  // What the plan needs: the slots' pay codes and linked deductions, the deduction
  // entries, and which of them the header already holds.
  EmployeeData planned = employee;
  DeductionData linked[kStandingSlots];
  for (int s = 0; s < kStandingSlots; ++s) {
    StandingSlot& slot = planned.slots[s];
    if (slot.pay_code == 0) continue;
    if (read_pay_code(files_.pay_codes, slot.pay_code, slot.code) != 0) return EmployeeOutcome::failed;
    if (slot.code.linked_deduction != 0 &&
        read_deduction(files_.deductions, slot.code.linked_deduction, linked[s]) != 0) {
      return EmployeeOutcome::failed;
    }
  }
  std::vector<DeductionEntry> entries;
  if (read_entries(files_.entries, files_.deductions, whole_field(f.employees, employee_field::kFirstDeductionEntry),
                   entries) != 0) {
    return EmployeeOutcome::failed;
  }
  HeaderTotals totals;
  if (search.header != 0) {
    if (read(f.headers, search.header) != 0) return EmployeeOutcome::failed;
    totals = totals_of(f.headers);
    for (DeductionEntry& entry : entries) {
      if (deduction_line_exists(f, entry.deduction, entry.department.c_str(), entry.union_number,
                                entry.already_posted) != 0) {
        return EmployeeOutcome::failed;
      }
    }
  }
  const PostingPlan plan = plan_employee_posting(
      {control_, selection_, date_of_day_, planned, entries, linked, search.header != 0, totals});

  // Room for all of it, or nothing is written. Counts that cannot be read are a
  // failure (shown), not a full file.
  if (plan.create_header) {
    const int32_t free_headers = free_header_records(f);
    if (free_headers < 0) return EmployeeOutcome::failed;
    if (free_headers < 1) return EmployeeOutcome::header_file_full;
  }
  const int32_t free_lines = free_line_records(f);
  if (free_lines < 0) return EmployeeOutcome::failed;
  if (free_lines < static_cast<int32_t>(plan.lines.size())) return EmployeeOutcome::line_file_full;

  // Everything the employee's posting writes is one change: taken back whole when a
  // write fails, and by the next start when the station dies in the middle of it. The
  // first failure was shown where it happened; the run ends with it.
  storage::Change change;
  const auto taken_back = [] { return EmployeeOutcome::failed; };
  int32_t header = search.header;
  if (plan.create_header) {
    storage::clear_record(kData, f.headers);
    put_whole(f.headers, header_field::kEmployee, employee_record);
    put_text(f.headers, header_field::kEmployeeNumber, employee.number);
    put_text(f.headers, header_field::kSource, kAutomaticSource);
    put_char(f.headers, header_field::kDepartmentRequired, 'N');
    put_real(f.headers, header_field::kSelection3, employee.selection3);
    put_real(f.headers, header_field::kWeeks, plan.header.weeks);
    put_real(f.headers, header_field::kWorkDays, plan.header.work_days);
    put_whole(f.headers, header_field::kPostingDate, selection_.posting_date);
    if (link_new_header(f, search.insert_after, employee_record, header) != 0) return taken_back();
    status = header_lock.take(f.headers, header);
    if (status != 0 && status != storage::kLocked) return taken_back();
  }
  for (const PlannedLine& line : plan.lines) {
    int32_t after = 0, added = 0;
    if (find_insert_position(f, line.deduction, line.code, line.work_date, after) != 0) return taken_back();
    if (fill_line(f, line, header) != 0) return taken_back();
    if (link_new_line(f, line.deduction, after, added) != 0) return taken_back();
    if (put_totals(f.headers, line.totals) != 0 || write(f.headers, header) != 0) return taken_back();
  }
  if (change.complete() != 0) return EmployeeOutcome::failed;
  return EmployeeOutcome::posted;
}

RunSummary AutopostRun::run(RunObserver& observer) {
  RunSummary summary;
  uint8_t key[storage::kMaxKeyLength] = {};
  const std::string from = selection_.from_employee.substr(0, kEmployeeNumberLength);
  std::memcpy(key, from.data(), from.size());
  std::string to = selection_.to_employee.substr(0, kEmployeeNumberLength);
  to.resize(kEmployeeNumberLength, ' ');
  for (;;) {
    const int32_t record = storage::index_find(key, storage::kMaxKeyLength, 1, files_.employee_index);
    if (record == -storage::kKeyNotFound) break;
    if (record <= 0) {
      storage::record_error(static_cast<int16_t>(-record), files_.employee_index);
      summary.ended_by = EmployeeOutcome::failed;
      break;
    }
    const std::string number(reinterpret_cast<const char*>(key), kEmployeeNumberLength);
    if (number > to) break;
    const EmployeeOutcome outcome = post_employee(record, observer);
    observer.done(number, outcome);
    if (outcome == EmployeeOutcome::posted) ++summary.posted;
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
  status = storage::record_op(kControl, record, headers, 'G');
  if (status == 0) status = put_whole(headers, header_control_field::kLastPostingDate, posting_date, kControl);
  if (status == 0) status = storage::record_op(kControl, record, headers, 'P');
  storage::record_unlock(0, headers);
  return status;
}

int16_t read_deduction_entries(int16_t entries, int16_t deductions, int32_t first, std::vector<DeductionEntry>& out) {
  return read_entries(entries, deductions, first, out);
}

}  // namespace posting
