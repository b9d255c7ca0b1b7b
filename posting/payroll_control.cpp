// The payroll control record (see payroll_control.h).
#include "posting/payroll_control.h"

#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/record_file.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace posting {

using namespace payroll::fields;

// The parameter is a copy that round_decimal changes in place, so the caller's own variable stays
// as it was; 2.16666 at 4 decimals returns 2.1667.
double round_to(double value, uint8_t decimals) {
  values::round_decimal(&value, decimals, values::kRoundHalfUp);
  return value;
}

// Uses the decimals held in this object: the defaults until read_payroll_control has filled it,
// the control record's afterwards.
double PayrollControl::round_rate(double value) const {
  return round_to(value, rate_decimals);
}
double PayrollControl::round_amount(double value) const {
  return round_to(value, amount_decimals);
}
double PayrollControl::round_quantity(double value) const {
  return round_to(value, quantity_decimals);
}

int16_t read_payroll_control(int16_t employees, PostingProgram program, PayrollControl& control) {
  int32_t record = 0;
  // The read replaces what the employee file's buffer held, and the field reads below depend on
  // it. On a nonzero status control is left exactly as the caller passed it.
  const int16_t status = storage::record_op(payroll::kControl, record, employees, 'G');
  if (status != 0) return status;
  auto byte = [&](int16_t field) { return payroll::whole_field(employees, field, payroll::kControl); };
  control.rate_decimals = static_cast<uint8_t>(byte(control_field::kRateDecimals));
  control.amount_decimals = static_cast<uint8_t>(byte(control_field::kAmountDecimals));
  control.quantity_decimals = static_cast<uint8_t>(byte(control_field::kQuantityDecimals));
  // The hours rules must be complete before the conversions below, which interpret the standard
  // day and week by them.
  control.hours.hours_and_minutes = byte(control_field::kHoursAndMinutes) != 0;
  control.hours.show_as_minutes = byte(control_field::kHoursDisplay) != 0;
  control.hours.program = program;
  control.hours_per_day = byte(control_field::kHoursPerDay);
  control.hours_per_week = byte(control_field::kHoursPerWeek);
  if (program == PostingProgram::interactive) {
    // The interactive posting computes with the standard day and week in decimal hours.
    control.hours_per_day = hours_to_decimal(control.hours, control.hours_per_day);
    control.hours_per_week = hours_to_decimal(control.hours, control.hours_per_week);
  }
  // Four adjacent int arguments: a swapped pair would still compile, so keep the parameter order.
  // A work week of 9 days comes back as 7.
  control.calendar =
      calendar_rules(byte(control_field::kWeeksPerYear), byte(control_field::kWorkDaysPerWeek),
                     byte(control_field::kDefaultWeeks), byte(control_field::kPeriodDecimals), program);
  return 0;
}

}  // namespace posting
