// The figures of a posting line as the audits count them, and the totals they keep of
// them for an employee's group of lines, a key (cost center, work order or workers'
// compensation code) and the report: hours with the audits' hours addition, amounts
// rounded to 2 decimals and units to 3 after every addition.
#pragma once

#include <cstdint>

#include "audit/report_pages.h"

namespace audit {

// A pay line's figures.
struct PayFigures {
  double hours = 0.0;        // hours value, as stored
  double base = 0.0;         // the rate, times the hours when the amount rule is "Y"
  double unit_amount = 0.0;  // units times unit rate
  double line_amount = 0.0;  // base + unit amount
  double units = 0.0;
};
// How a pay line's amounts are rounded: the cost-center audit adds the products as
// they are; the workers' compensation audit rounds the unit amount and the line amount
// to 2 decimals first.
enum class LineRounding { kTotalsOnly, kLineAmounts };
// The pay line in the posting line file's buffer. With the hours-and-minutes flag the
// hours are made decimal before they multiply the rate.
PayFigures pay_line_figures(int16_t lines_handle, bool minutes_flag, LineRounding rounding);

struct LineTotals {
  double hours = 0.0;
  double line_amount = 0.0;
  double base = 0.0;
  double unit_amount = 0.0;
  double units = 0.0;
  double amount1 = 0.0;  // deduction lines
  double amount2 = 0.0;
  int32_t pay_lines = 0;  // lines counted (voided lines too)
  int32_t deduction_lines = 0;

  void add_pay(const PayFigures& line, bool minutes_flag);
  void add_deduction(double amount1, double amount2);
};

// The variables both audits print a pay line with (section 9): 1 to 3 its time in, time
// out and hours as texts, 4 its line amount.
struct PayLineVariables {
  HoursText time_in, time_out, hours;
  double line_amount = 0.0;
  void bind();
  // The times and hours of the line in the posting line file's buffer.
  void read_times(int16_t lines_handle);
};

// Binds an employee's group totals to the variables both audits print them with:
// section 11 (1 the hours text, 2 the line amounts) and section 13 (1 and 2 amounts 1
// and 2).
void bind_group_totals(LineTotals& group, HoursText& hours_text);
// Binds a running total to the first five variables of a totals section as both audits
// lay them out (the report totals of section 14, the W.C. code totals): 1 the hours
// text, 2 the line amounts, 3 and 4 amounts 1 and 2, 5 the units.
void bind_running_totals(uint8_t section, LineTotals& totals, HoursText& hours_text);

}  // namespace audit
