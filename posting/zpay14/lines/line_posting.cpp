// One line of the interactive posting and its header's totals (see line_posting.h).
#include "posting/zpay14/lines/line_posting.h"

#include "payroll/hours_kinds.h"
#include "posting/payroll_control.h"
#include "posting/tip_line.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/text_helpers.h"
#include "storage/field_access.h"
#include "storage/record_file.h"

namespace posting {

using namespace payroll::fields;
namespace {

// Whether the line in file 14's buffer is the key's line.
bool is_identical(int16_t lines, const DeductionLineKey& key) {
  // Amounts, employee number and work date are not compared, so lines that differ only in those
  // count as identical. Trailing blanks are cut on both sides: a key department of "ADMIN  "
  // matches a stored "ADMIN".
  return payroll::whole_field(lines, line_field::kCode) == key.deduction &&
         payroll::trimmed_text_field(lines, line_field::kDepartment) ==
             runtime::trim_trailing(key.department) &&
         payroll::trimmed_text_field(lines, line_field::kCompensationCode) ==
             runtime::trim_trailing(key.compensation_code) &&
         payroll::trimmed_text_field(lines, line_field::kWorkOrder) ==
             runtime::trim_trailing(key.work_order) &&
         payroll::trimmed_text_field(lines, line_field::kJobCode) == runtime::trim_trailing(key.job_code) &&
         payroll::whole_field(lines, line_field::kUnion) == key.union_number;
}

// Adds to a real field of the header's buffer, the sum rounded.
int16_t add_to_field(int16_t handle, int16_t field, double amount, uint8_t decimals) {
  // Works on the record in the file's buffer; the sum reaches the disk only when the caller writes
  // that record. The sum is rounded, not the amount added: 10 + 12.345 at two decimals gives
  // 22.35.
  return payroll::put_real(handle, field, round_to(payroll::real_field(handle, field) + amount, decimals));
}

// A line was linked in: the calculations of the header must be made again.
int16_t clear_calculation_statuses(int16_t headers) {
  // Changes the header's buffer only, so it has to come before the write of the header.
  int16_t status = payroll::put_whole(headers, header_field::kCalculationStatus1, 0);
  if (status == 0) status = payroll::put_char(headers, header_field::kCalculationStatus2, 0);
  return status;
}

// A line that did not get in: what its posting wrote is taken back, and the header's
// buffer is read back as it stands on disk again.
int16_t take_back(const payroll::PostingFiles& files, int32_t header, storage::Change& change,
                  int16_t status) {
  // The rollback comes first, so that the read brings in the restored header and not the one being
  // undone. The status handed back is that of the step that failed, not that of this read.
  change.roll_back();
  payroll::read_record(files.headers, header);
  return status;
}

}  // namespace

// Ends a posting whose lines shared one change: call it once, after the last of them went in.
// Lines that failed have already gone through take_back and must not come here.
int16_t complete_posting(const payroll::PostingFiles& files, int32_t header, storage::Change& change) {
  const int16_t status = change.complete();
  if (status != 0) payroll::read_record(files.headers, header);
  return status;
}

int16_t find_deduction_position(const payroll::PostingFiles& files, const DeductionLineKey& key,
                                int32_t& position) {
  position = 0;
  bool placed = false;
  const int32_t tail = payroll::whole_field(files.headers, header_field::kLastDeductionLine);
  return payroll::walk_chain_members(
      files.lines, tail, line_field::kPrevious, files.line_capacity, [&](int32_t line) {
        if (is_identical(files.lines, key)) {
          position = -line;
          return true;
        }
        const int32_t code = payroll::whole_field(files.lines, line_field::kCode);
        if (code > key.deduction) return false;
        if (!placed) position = line;
        placed = true;
        // The other lines of the same deduction may still hold an identical one.
        return code < key.deduction;
      });
}

int16_t posted_deduction_amounts(const payroll::PostingFiles& files, int16_t deduction,
                                 PostedAmounts& posted) {
  // The sums start from zero whatever the caller passed in; a deduction without lines gives 0 and
  // 0.
  posted = PostedAmounts{};
  const int32_t head = payroll::whole_field(files.headers, header_field::kFirstDeductionLine);
  return payroll::walk_chain_members(files.lines, head, line_field::kNext, files.line_capacity, [&](int32_t) {
    const int32_t code = payroll::whole_field(files.lines, line_field::kCode);
    // Only the deduction number counts here, not department, job or union: deduction 4 with lines
    // of 10.00 for "ADMIN" and for "SHIP" gives 20.
    if (code == deduction) {
      posted.amount1 += payroll::real_field(files.lines, line_field::kAmount1);
      posted.amount2 += payroll::real_field(files.lines, line_field::kAmount2);
    }
    return code > deduction;  // the chain is in ascending order
  });
}

int16_t post_deduction_line(const payroll::PostingFiles& files, int32_t header, const DeductionLine& line,
                            const EntryDecimals& decimals, bool blank_compensation_code, bool& merged,
                            storage::Change& change) {
  merged = false;
  int32_t position = 0;
  // The chain is checked before the search and before the first write. The search walks back from
  // the tail and could stop inside a loop, and the new line would then be linked into it.
  int16_t status = payroll::check_line_chain(files, true);
  if (status == 0) status = find_deduction_position(files, line.key, position);
  if (status != 0) return take_back(files, header, change, status);
  if (position < 0) {
    const int32_t identical = -position;
    // The amounts are added in file 14's buffer and the whole record is written back, so the
    // identical line must be the one in the buffer.
    status = payroll::read_record(files.lines, identical);
    if (status == 0) status = add_to_field(files.lines, line_field::kAmount1, line.amount1, decimals.rate);
    if (status == 0) status = add_to_field(files.lines, line_field::kAmount2, line.amount2, decimals.rate);
    if (status == 0 && blank_compensation_code)
      status = payroll::put_text(files.lines, line_field::kCompensationCode, "");
    if (status == 0) status = payroll::write_record(files.lines, identical);
    if (status != 0) return take_back(files, header, change, status);
    merged = true;
  } else {
    // Cleared only after the search, which uses the same buffer. Fields that a deduction line does
    // not set, such as the work date, stay empty instead of keeping those of the last line read.
    status = storage::clear_record(payroll::kData, files.lines);
    if (status != 0) return take_back(files, header, change, status);
    payroll::put_whole(files.lines, line_field::kHeader, header);
    payroll::put_whole(files.lines, line_field::kKind, payroll::kDeductionLineKind);
    payroll::put_whole(files.lines, line_field::kCode, line.key.deduction);
    payroll::put_text(files.lines, line_field::kWorkOrder, line.key.work_order);
    payroll::put_text(files.lines, line_field::kJobCode, line.key.job_code);
    payroll::put_text(files.lines, line_field::kDepartment, line.key.department);
    payroll::put_text(files.lines, line_field::kCompensationCode, line.key.compensation_code);
    // Only the low eight bits are stored; 0 to 255 go in unchanged.
    payroll::put_whole(files.lines, line_field::kUnion, line.key.union_number & 0xFF);
    payroll::put_text(files.lines, line_field::kEmployeeNumber, line.employee_number);
    payroll::put_real(files.lines, line_field::kAmount1, line.amount1);
    status = payroll::put_real(files.lines, line_field::kAmount2, line.amount2);
    int32_t added = 0;
    if (status == 0) status = payroll::link_new_line(files, true, position, added);
    if (status != 0) return take_back(files, header, change, status);
  }
  // Merged or new, the line changes what the header was calculated from, so both ways come through
  // here.
  status = clear_calculation_statuses(files.headers);
  // Net pay falls by amount 1 alone; gross and amount 2 play no part. The full amount is taken off
  // and the result rounded: 300 - 12.345 gives 287.66.
  if (status == 0) status = add_to_field(files.headers, header_field::kNet, -line.amount1, decimals.rate);
  if (status == 0) status = payroll::write_record(files.headers, header);
  if (status != 0) return take_back(files, header, change, status);
  return 0;
}

int16_t post_deduction_line(const payroll::PostingFiles& files, int32_t header, const DeductionLine& line,
                            const EntryDecimals& decimals, bool blank_compensation_code, bool& merged) {
  storage::Change change;
  // A failure has already been taken back inside this call, so only a line that got in is
  // completed.
  const int16_t status =
      post_deduction_line(files, header, line, decimals, blank_compensation_code, merged, change);
  return status != 0 ? status : complete_posting(files, header, change);
}

PayLineAmounts pay_line_amounts(const PayLine& line, const HoursRules& hours, const EntryDecimals& decimals) {
  PayLineAmounts amounts;
  // The tip switch is tested before the rule, so a tip amount is never multiplied by hours. A tip
  // of 40 gives tips 40, and gross 40 or 0 by the pay code's choice.
  if (line.tip_amount) {
    amounts.line = amounts.tips = line.rate;
    if (line.tip_amount_in_gross) amounts.gross = line.rate;
  } else if (line.amount_rule == 'Y') {
    // Hours are made decimal before they are multiplied: 7.30 in hours and minutes is 7.5, and at
    // a rate of 10 gives 75.
    amounts.line = amounts.gross = round_to(hours_to_decimal(hours, line.hours) * line.rate, decimals.amount);
  } else {
    amounts.line = amounts.gross = line.rate;
  }
  amounts.gross += line.amount_rule == kTipLineRule
                       ? tip_line_amount(line.units, line.unit_rate, decimals.amount)
                       : round_to(line.units * line.unit_rate, decimals.amount);
  return amounts;
}

DeductionLine linked_deduction_line(const PayLine& posted, const DeductionAmounts& amounts,
                                    int employee_union, const HoursRules& hours,
                                    const EntryDecimals& decimals) {
  DeductionLine deduction;
  deduction.employee_number = posted.employee_number;
  // A tip line leaves early: the computed amounts and the limit are not applied, amount 2 stays 0
  // and the department stays empty.
  if (posted.amount_rule == kTipLineRule) {
    deduction.key.work_order = posted.work_order;
    deduction.key.job_code = posted.job_code;
    deduction.key.union_number = posted.union_number;
    deduction.amount1 = tip_line_amount(posted.units, posted.unit_rate, decimals.amount);
    return deduction;
  }
  deduction.key.department = posted.department;
  deduction.key.union_number = employee_union;
  deduction.amount1 = amounts.amount1;
  deduction.amount2 = amounts.amount2;
  // A deduction cut to nothing by its limit stays at nothing.
  if (amounts.own1 == 0) {
    deduction.amount1 = pay_line_amounts(posted, hours, decimals).line;
    if (amounts.has_entry)
      deduction.amount1 =
          amount_within_limit(deduction.amount1, amounts.to_date1, amounts.limit1, decimals.rate);
  }
  return deduction;
}

int16_t post_pay_line(const payroll::PostingFiles& files, int32_t header, const PayLine& line,
                      const HoursRules& hours, const EntryDecimals& decimals, int32_t& new_line,
                      storage::Change& change) {
  new_line = 0;
  int32_t after = 0;
  int16_t status = payroll::check_line_chain(files, false);
  // Lines of one pay code are kept in date order: a line dated a day before an existing line of
  // its code goes in ahead of it.
  if (status == 0) status = payroll::find_insert_position(files, false, line.pay_code, line.work_date, after);
  if (status != 0) return take_back(files, header, change, status);
  status = storage::clear_record(payroll::kData, files.lines);
  if (status != 0) return take_back(files, header, change, status);
  payroll::put_whole(files.lines, line_field::kHeader, header);
  payroll::put_whole(files.lines, line_field::kKind, payroll::kPayLineKind);
  payroll::put_whole(files.lines, line_field::kCode, line.pay_code);
  payroll::put_text(files.lines, line_field::kWorkOrder, line.work_order);
  payroll::put_text(files.lines, line_field::kJobCode, line.job_code);
  payroll::put_text(files.lines, line_field::kDepartment, line.department);
  payroll::put_text(files.lines, line_field::kCompensationCode, line.compensation_code);
  payroll::put_real(files.lines, line_field::kTimeIn, line.time_in);
  payroll::put_real(files.lines, line_field::kTimeOut, line.time_out);
  payroll::put_real(files.lines, line_field::kHours, line.hours);
  payroll::put_real(files.lines, line_field::kRate, line.rate);
  payroll::put_char(files.lines, line_field::kAmountRule, line.amount_rule);
  payroll::put_real(files.lines, line_field::kUnits, line.units);
  payroll::put_real(files.lines, line_field::kUnitRate, line.unit_rate);
  payroll::put_whole(files.lines, line_field::kUnion, line.union_number & 0xFF);
  payroll::put_whole(files.lines, line_field::kWorkDate, line.work_date);
  status = payroll::put_text(files.lines, line_field::kEmployeeNumber, line.employee_number);
  if (status == 0) status = payroll::link_new_line(files, false, after, new_line);
  if (status != 0) return take_back(files, header, change, status);

  // The totals are touched only now that the line is linked; up to here a failure has no sums to
  // undo.
  const PayLineAmounts amounts = pay_line_amounts(line, hours, decimals);
  status = add_to_field(files.headers, header_field::kGross, amounts.gross, decimals.rate);
  // Net rises by the same amount as gross, so a tip kept out of gross does not raise net either.
  if (status == 0) status = add_to_field(files.headers, header_field::kNet, amounts.gross, decimals.rate);
  if (status == 0 && amounts.tips != 0)
    status = add_to_field(files.headers, header_field::kTips, amounts.tips, decimals.rate);
  // A total of 0 means that this kind of hours is not summed in the header, as with kind 4. The
  // others go through add_hours, because hours may be held as hours and minutes, where a plain sum
  // would be wrong: 7.30 and 0.30 make 8.00, not 7.60.
  if (const int16_t total = payroll::hours_total_field(line.hours_kind); status == 0 && total != 0)
    status = payroll::put_real(files.headers, total,
                               add_hours(hours, payroll::real_field(files.headers, total), line.hours));
  if (status == 0) status = clear_calculation_statuses(files.headers);
  if (status == 0) status = payroll::write_record(files.headers, header);
  if (status != 0) return take_back(files, header, change, status);
  return 0;
}

int16_t post_pay_line(const payroll::PostingFiles& files, int32_t header, const PayLine& line,
                      const HoursRules& hours, const EntryDecimals& decimals, int32_t& new_line) {
  storage::Change change;
  // `new_line` is to be used only when the final status is 0, since completing the change can
  // still fail after the line was linked.
  const int16_t status = post_pay_line(files, header, line, hours, decimals, new_line, change);
  return status != 0 ? status : complete_posting(files, header, change);
}

}  // namespace posting
