// The arithmetic of one interactive pay line, apart from the screens and files: the
// hours between two clock times, the employee's overtime rule and thresholds, whether
// a day or week is already over its threshold, where a line is cut at a threshold (and
// the continuation line that carries the rest), and the rate a line is proposed.
//
// All hours here are decimal hours; the caller converts from and to the hours form of
// the payroll control record. Nothing here divides by zero: a divisor of 0 leaves the
// rate it would have changed as it was, so no NaN or infinity reaches a record.
#pragma once

#include <cstdint>

#include "posting/pay_period.h"

namespace posting {

// The overtime rule of the employee's pay type (control fields 31 to 34): "D" daily,
// "W" weekly, "B" both; anything else none.
enum class OvertimeRule { none, daily, weekly, both };
OvertimeRule overtime_rule_of(char rule);

// Daily and weekly overtime thresholds in decimal hours (control fields 24 and 25);
// a threshold of 0 or below is none.
struct OvertimeThresholds {
  double daily = 0;
  double weekly = 0;
};

// Hours already counted on the line's day and in its week (regular hours of the
// header's lines, in decimal hours).
struct CountedHours {
  double day = 0;
  double week = 0;
};

// Hours from clock time in to clock time out (decimal hours, 0 to 24): out less than in
// runs over midnight (22.00 to 06.00 is 8 hours). Two negative times are taken as
// their positive values and give negative hours. Rounded to 4 decimals.
double clock_span(double time_in, double time_out);

// Whether the day or week is already at or over its threshold: the weekly test for
// rules W and B, the daily test for D, and for B when the weekly test does not hold.
bool over_threshold(OvertimeRule rule, const OvertimeThresholds& thresholds, const CountedHours& counted);

// The cut of a line of `hours` at a threshold: rule W tests the week, D the day, B the
// week first and the day only when the week does not cut. A test cuts when the counted
// hours and the line's pass the threshold; the excess is what passes it.
struct ThresholdCut {
  bool cut = false;
  double kept_hours = 0;  // the line's hours up to the threshold
  double excess = 0;      // the hours past it, carried by the continuation line
};
ThresholdCut cut_at_threshold(OvertimeRule rule, const OvertimeThresholds& thresholds,
                              const CountedHours& counted, double hours);

// A clock time moved by `delta` hours (decimal), kept on the clock: below 0 it goes
// round by 24, above 24 back by 24.
double clock_time_moved(double clock_time, double delta);

// The work date after `date`: the next day of the work week (from its last work day the
// first work day of the next week); from a day outside the work week, the next first
// work day.
int32_t advance_work_date(const CalendarRules& rules, int first_work_day, int32_t date);

// What the rate of a line is computed from, before its rate item is offered (a tip
// amount, entry switch 8, is typed, never computed).
struct RateInputs {
  int kind = 0;               // hours kind of the pay code (0 to 9)
  int pay_type = 1;           // 1 to 4
  double rate = 0;            // the rate proposed so far (or kept from the last line)
  double base = 0;            // the employee's standing rate 1
  double standard_hours = 0;  // the employee's standing hours 1
  double line_hours = 0;
  bool hours_times_rate = false;  // pay code switch 146 "Y"
  bool prorate_salary = false;    // control field 338 "Y"
  OvertimeRule rule = OvertimeRule::none;
  double hours_per_week = 0;  // control field 25
  double minimum_wage = 0;    // control field 28
  uint8_t rate_decimals = 2;  // decimals table entry 1

  // From the header's lines.
  double tips = 0;          // header field 274
  double header_hours = 0;  // header fields 264 + 265 + 266
  double tipped_hours = 0;  // hours of its lines of kinds 0 to 4
  bool has_tipped_lines = false;
  double flat_amounts = 0;  // rates of its lines of kinds 5 to 9 with a flat-rate pay code
  // Pay type 3: the first line of the work date whose pay code is of kind 0.
  bool has_regular_line = false;
  double regular_line_rate = 0;
  double regular_line_hours = 0;
};

// One of the posting's pay lines taken into the inputs of an overtime rate: `kind` is
// its pay code's hours kind, `flat_rate_code` its switch 116 "Y", `hours` decimal.
// Lines of the kinds the header's hour totals count (0 to 2 of the tipped kinds 0 to
// 4) add their hours to the tipped hours, so that these never exceed the total hours;
// lines of kinds 5 to 9 of a flat-rate code add their rate to the flat amounts; the
// first line of kind 0 on the line's work date is pay type 3's regular line.
void count_header_line(RateInputs& in, int kind, bool flat_rate_code, double hours, double rate,
                       bool on_work_date);

// The proposed rate of the line, rounded to the rate decimals:
//   - premium (kinds 2, 7) without a rate: twice the base;
//   - a salary code (kind 0, pay type 2, flat, prorating, no overtime rule): the base
//     over the standard hours (the hours per week when there are none) times the line's
//     hours;
//   - overtime (kinds 1, 6): for pay type 3 the premium half of the regular line of the
//     day; otherwise half the regular rate on top of the base, where the regular rate
//     takes the tip credit (at most 40% of the minimum wage, no more than lifts the base
//     to it, no more than the tips cover) over the tipped hours; without tips a rate of
//     0 becomes one and a half times the base. A salaried base is made an hourly one
//     over the standard hours (or the hours per week).
// Every other line keeps its rate.
double proposed_line_rate(const RateInputs& in);

}  // namespace posting
