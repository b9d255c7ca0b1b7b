// The arithmetic of one interactive pay line (see pay_line_rules.h).
#include "posting/zpay14/lines/pay_line_rules.h"

#include <algorithm>
#include <cmath>

#include "payroll/hours_kinds.h"
#include "values/round_decimal.h"

namespace posting {
namespace {

constexpr double kDayHours = 24;
constexpr uint8_t kHoursDecimals = 4;

double rounded(double value, uint8_t decimals) {
  values::round_decimal(&value, decimals, 'N');
  return value;
}

// The week's test and the day's test of a rule: which of them the rule makes.
bool tests_week(OvertimeRule rule) {
  return rule == OvertimeRule::weekly || rule == OvertimeRule::both;
}
bool tests_day(OvertimeRule rule) {
  return rule == OvertimeRule::daily || rule == OvertimeRule::both;
}

// One threshold against the counted hours and the line's: the cut, or none.
ThresholdCut cut_one(double threshold, double counted, double hours) {
  ThresholdCut cut;
  if (threshold <= 0 || counted + hours <= threshold) return cut;
  cut.cut = true;
  cut.excess = rounded(counted + hours - threshold, kHoursDecimals);
  cut.kept_hours = rounded(hours - cut.excess, kHoursDecimals);
  return cut;
}

// The hourly base of a salaried employee (pay type 2): the salary over the standard
// hours, or over the hours per week when the employee has none. 0 when neither is set.
double hourly_base(const RateInputs& in) {
  const double hours = in.standard_hours != 0 ? in.standard_hours : in.hours_per_week;
  return hours != 0 ? rounded(in.base / hours, in.rate_decimals) : 0;
}

// Kinds 1 and 6 of pay type 3: the premium half of the regular line of the day.
double pay_type_3_overtime(const RateInputs& in) {
  const double base = in.has_regular_line ? in.regular_line_rate : in.base;
  const double standard = in.has_regular_line ? in.regular_line_hours : in.standard_hours;
  const double h = in.line_hours;
  const double spread = (h + standard) * 2;
  if (h == 0 || spread == 0) return in.rate;
  const double premium = h / spread * base;
  return premium / h;
}

// Kinds 1 and 6 of the other pay types: half the regular rate on top of the base.
double overtime_with_tips(const RateInputs& in) {
  double base = in.base;
  if (in.pay_type == 2) {
    base = hourly_base(in);
    if (base == 0) return in.rate;
  }
  if (in.tips == 0) return in.rate == 0 ? base * 1.5 : in.rate;
  const double total = in.line_hours + in.header_hours;
  double tipped = in.tipped_hours + (in.kind < 5 ? in.line_hours : 0);
  if (!in.has_tipped_lines && in.kind > 4) tipped = total;
  if (total == 0) return in.rate;
  const double flat = rounded(in.flat_amounts, in.rate_decimals);
  double credit = 0;
  if (tipped != 0) {
    credit = std::min(in.minimum_wage * 0.4, in.minimum_wage - base);
    credit = std::min(credit, (in.tips - flat) / tipped);
    credit = std::max(credit, 0.0);
  }
  const double regular = ((total - tipped) * base + tipped * (base + credit) + flat) / total;
  return base + regular * 0.5;
}

}  // namespace

OvertimeRule overtime_rule_of(char rule) {
  switch (rule) {
    case 'D':
      return OvertimeRule::daily;
    case 'W':
      return OvertimeRule::weekly;
    case 'B':
      return OvertimeRule::both;
    default:
      return OvertimeRule::none;
  }
}

double clock_span(double time_in, double time_out) {
  const bool negative = time_in < 0 && time_out < 0;
  if (negative) {
    time_in = -time_in;
    time_out = -time_out;
  }
  double hours = time_out - time_in;
  if (time_out < time_in) hours += kDayHours;
  hours = rounded(hours, kHoursDecimals);
  return negative ? -hours : hours;
}

bool over_threshold(OvertimeRule rule, const OvertimeThresholds& thresholds, const CountedHours& counted) {
  if (tests_week(rule) && thresholds.weekly > 0 && thresholds.weekly <= counted.week) return true;
  return tests_day(rule) && thresholds.daily > 0 && thresholds.daily <= counted.day;
}

ThresholdCut cut_at_threshold(OvertimeRule rule, const OvertimeThresholds& thresholds,
                              const CountedHours& counted, double hours) {
  if (tests_week(rule)) {
    const ThresholdCut weekly = cut_one(thresholds.weekly, counted.week, hours);
    if (weekly.cut) return weekly;
  }
  if (tests_day(rule)) return cut_one(thresholds.daily, counted.day, hours);
  return {};
}

double clock_time_moved(double clock_time, double delta) {
  double moved = rounded(clock_time + delta, kHoursDecimals);
  while (moved < 0) moved += kDayHours;
  while (moved > kDayHours) moved -= kDayHours;
  return moved;
}

int32_t advance_work_date(const CalendarRules& rules, int first_work_day, int32_t date) {
  const int days = rules.work_days_per_week;
  const int weekday = day_of_week(date);
  const int into_week = (weekday - first_work_day + 7) % 7;
  if (days > 0 && into_week < days) {
    PayPeriod week;
    week.first_work_day = first_work_day;
    week.last_work_day = last_work_day(first_work_day, days);
    return next_work_day(rules, week, {date, weekday}).date;
  }
  return date + (7 - into_week);
}

void count_header_line(RateInputs& in, int kind, bool flat_rate_code, double hours, double rate,
                       bool on_work_date) {
  if (kind <= 4 && payroll::hours_total_field(kind) != 0) {
    in.tipped_hours += hours;
    in.has_tipped_lines = true;
  } else if (kind > 4 && flat_rate_code) {
    in.flat_amounts += rate;
  }
  if (kind == 0 && on_work_date && !in.has_regular_line) {
    in.has_regular_line = true;
    in.regular_line_rate = rate;
    in.regular_line_hours = hours;
  }
}

double proposed_line_rate(const RateInputs& in) {
  double rate = in.rate;
  if (payroll::is_premium_kind(in.kind)) {
    if (rate != 0) return rate;
    rate = in.base * 2;
  } else if (in.kind == 0) {
    const bool prorated =
        in.pay_type == 2 && !in.hours_times_rate && in.prorate_salary && in.rule == OvertimeRule::none;
    const double hours = in.standard_hours != 0 ? in.standard_hours : in.hours_per_week;
    if (!prorated || hours == 0) return rate;
    rate = in.base / hours * in.line_hours;
  } else if (payroll::is_overtime_kind(in.kind)) {
    rate = in.pay_type == 3 ? pay_type_3_overtime(in) : overtime_with_tips(in);
  } else {
    return rate;
  }
  // A value read from a damaged record can still make the result no number.
  if (!std::isfinite(rate)) return std::isfinite(in.rate) ? in.rate : 0;
  return rounded(rate, in.rate_decimals);
}

}  // namespace posting
