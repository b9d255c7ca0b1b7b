// The figures and totals of posting lines (see line_totals.h).
#include "audit/line_totals.h"

#include "payroll/payroll_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/report_pages.h"
#include "report/print_layout.h"

namespace audit {

using namespace payroll::fields;

// Turns the pay line in the file's record buffer into figures, adds figures into rounded totals,
// and ties totals and texts to the numbered variables of the report sections. A caller must have
// read the line into the buffer before the figures or times are taken from it. The totals keep
// hours in their stored convention, so the same minutes flag has to be used for a line's figures
// and for adding them.
PayFigures pay_line_figures(int16_t lines_handle, bool minutes_flag, LineRounding rounding) {
  PayFigures line;
  line.hours = field_number(lines_handle, line_field::kHours);
  line.units = field_number(lines_handle, line_field::kUnits);
  const double rate = field_number(lines_handle, line_field::kRate);
  char rule[2] = "";
  field_text(lines_handle, line_field::kAmountRule, rule, sizeof rule);
  // Only the multiplier is made decimal: 7.30 at a rate of 10 gives 7.5 x 10 = 75, while
  // line.hours stays 7.30 for add_pay.
  const double decimal_hours = minutes_flag ? audit_hours_to_decimal(line.hours) : line.hours;
  // Without a "Y", which includes a missing rule field, the rate is the whole base whatever the
  // hours.
  line.base = rule[0] == 'Y' ? rate * decimal_hours : rate;
  line.unit_amount = line.units * field_number(lines_handle, line_field::kUnitRate);
  if (rounding == LineRounding::kLineAmounts) {
    // Rounding in two steps can change a cent: a base of 10.004 and a unit amount of 1.234 give
    // 1.23, then 11.23, where the plain sum 11.238 would round to 11.24.
    line.unit_amount = add_rounded(0.0, line.unit_amount, kAmountDecimals);
    line.line_amount = add_rounded(line.unit_amount, line.base, kAmountDecimals);
  } else {
    line.line_amount = line.base + line.unit_amount;
  }
  return line;
}

void LineTotals::add_pay(const PayFigures& line, bool minutes_flag) {
  hours = audit_add_hours(hours, line.hours, minutes_flag);
  line_amount = add_rounded(line_amount, line.line_amount, kAmountDecimals);
  base = add_rounded(base, line.base, kAmountDecimals);
  unit_amount = add_rounded(unit_amount, line.unit_amount, kAmountDecimals);
  units = add_rounded(units, line.units, kUnitDecimals);
}

void LineTotals::add_deduction(double first, double second) {
  amount1 = add_rounded(amount1, first, kAmountDecimals);
  amount2 = add_rounded(amount2, second, kAmountDecimals);
}

void PayLineVariables::bind() {
  report::bind_print_variable(AuditPages::kPayDetail, 1, time_in.text);
  report::bind_print_variable(AuditPages::kPayDetail, 2, time_out.text);
  report::bind_print_variable(AuditPages::kPayDetail, 3, hours.text);
  report::bind_print_variable(AuditPages::kPayDetail, 4, &line_amount);
}

// Leaves line_amount alone; the caller sets it before the line prints.
void PayLineVariables::read_times(int16_t lines_handle) {
  time_in.set(field_number(lines_handle, line_field::kTimeIn));
  time_out.set(field_number(lines_handle, line_field::kTimeOut));
  hours.set(field_number(lines_handle, line_field::kHours));
}

// The hours print from hours_text, not from group.hours, so the text has to be set again after the
// total changes.
void bind_group_totals(LineTotals& group, HoursText& hours_text) {
  report::bind_print_variable(AuditPages::kPayGroupTotals, 1, hours_text.text);
  report::bind_print_variable(AuditPages::kPayGroupTotals, 2, &group.line_amount);
  report::bind_print_variable(AuditPages::kDeductionGroupTotals, 1, &group.amount1);
  report::bind_print_variable(AuditPages::kDeductionGroupTotals, 2, &group.amount2);
}

void bind_running_totals(uint8_t section, LineTotals& totals, HoursText& hours_text) {
  report::bind_print_variable(section, 1, hours_text.text);
  report::bind_print_variable(section, 2, &totals.line_amount);
  report::bind_print_variable(section, 3, &totals.amount1);
  report::bind_print_variable(section, 4, &totals.amount2);
  report::bind_print_variable(section, 5, &totals.units);
}

}  // namespace audit
