// The payroll control record (record 0 of the employee file) as the posting programs
// compute with it: the decimals of rates, amounts, quantities and periods, the
// calendar of the pay periods, the hours form and the standard work day; and the
// rounding of each kind of value to its decimals.
#pragma once

#include <cstdint>

#include "posting/pay_period.h"
#include "posting/posting_hours.h"
#include "posting/posting_program.h"

namespace posting {

struct PayrollControl {
  uint8_t rate_decimals = 4;      // field 18
  uint8_t amount_decimals = 2;    // field 29
  uint8_t quantity_decimals = 2;  // field 19
  double hours_per_day = 8;       // field 24
  double hours_per_week = 40;     // field 25
  CalendarRules calendar;         // fields 20 to 23
  HoursRules hours;               // fields 26 and 27

  double round_rate(double value) const;
  double round_amount(double value) const;
  double round_quantity(double value) const;
};

// Reads record 0 of the employee file (`employees`) into its buffer and takes the
// values: 0 or the status of the read.
int16_t read_payroll_control(int16_t employees, PostingProgram program, PayrollControl& control);

// Rounds half up to the decimals.
double round_to(double value, uint8_t decimals);

}  // namespace posting
