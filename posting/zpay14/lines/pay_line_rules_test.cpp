// The pay line arithmetic against cases worked out by hand.
#include "posting/zpay14/lines/pay_line_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace posting {
namespace {

TEST(ClockSpan, CountsFromTimeInToTimeOutOverMidnight) {
  struct Case {
    double in, out, hours;
  };
  const Case cases[] = {
      {13, 17, 4}, {22, 6, 8}, {8, 8, 0}, {23.5, 0.25, 0.75}, {-8, -12, -4},  // both negative: negative hours
      {0, 24, 24},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(clock_span(c.in, c.out), c.hours) << c.in << " to " << c.out;
}

TEST(OvertimeRule, ReadsTheControlLetters) {
  EXPECT_EQ(overtime_rule_of('D'), OvertimeRule::daily);
  EXPECT_EQ(overtime_rule_of('W'), OvertimeRule::weekly);
  EXPECT_EQ(overtime_rule_of('B'), OvertimeRule::both);
  EXPECT_EQ(overtime_rule_of('N'), OvertimeRule::none);
  EXPECT_EQ(overtime_rule_of('d'), OvertimeRule::none);
}

TEST(OverThreshold, TestsTheWeekThenTheDayAsTheRuleSays) {
  const OvertimeThresholds limits{8, 40};
  struct Case {
    OvertimeRule rule;
    CountedHours counted;
    bool over;
  };
  const Case cases[] = {
      {OvertimeRule::weekly, {0, 40}, true}, {OvertimeRule::weekly, {8, 39.99}, false},
      {OvertimeRule::daily, {8, 0}, true},   {OvertimeRule::daily, {7.5, 45}, false},
      {OvertimeRule::both, {8, 30}, true},   {OvertimeRule::both, {2, 41}, true},
      {OvertimeRule::both, {7, 39}, false},  {OvertimeRule::none, {10, 50}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(over_threshold(c.rule, limits, c.counted), c.over) << c.counted.day << " " << c.counted.week;
  // No threshold, no overtime.
  EXPECT_FALSE(over_threshold(OvertimeRule::both, {0, 0}, {12, 60}));
}

TEST(CutAtThreshold, KeepsTheHoursUpToTheThresholdAndCarriesTheRest) {
  const OvertimeThresholds limits{8, 40};
  struct Case {
    OvertimeRule rule;
    CountedHours counted;
    double hours;
    bool cut;
    double kept, excess;
  };
  const Case cases[] = {
      {OvertimeRule::daily, {6, 20}, 4, true, 2, 2},   // 6 h on the day and 4 more
      {OvertimeRule::daily, {4, 20}, 4, false, 0, 0},  // exactly to the threshold
      {OvertimeRule::weekly, {0, 38}, 4, true, 2, 2},
      {OvertimeRule::weekly, {7, 30}, 4, false, 0, 0},   // the day is not tested
      {OvertimeRule::both, {7, 38}, 4, true, 2, 2},      // the week cuts first
      {OvertimeRule::both, {6, 30}, 3.5, true, 2, 1.5},  // the week does not, the day does
      {OvertimeRule::none, {6, 38}, 4, false, 0, 0},
  };
  for (const Case& c : cases) {
    const ThresholdCut cut = cut_at_threshold(c.rule, limits, c.counted, c.hours);
    EXPECT_EQ(cut.cut, c.cut) << c.counted.day << " " << c.counted.week << " + " << c.hours;
    if (!c.cut) continue;
    EXPECT_DOUBLE_EQ(cut.kept_hours, c.kept);
    EXPECT_DOUBLE_EQ(cut.excess, c.excess);
  }
  EXPECT_FALSE(cut_at_threshold(OvertimeRule::both, {0, 0}, {6, 38}, 4).cut);
}

TEST(ClockTimeMoved, StaysOnTheClock) {
  EXPECT_DOUBLE_EQ(clock_time_moved(17, -2), 15);
  EXPECT_DOUBLE_EQ(clock_time_moved(1, -2), 23);
  EXPECT_DOUBLE_EQ(clock_time_moved(23, 2), 1);
  EXPECT_DOUBLE_EQ(clock_time_moved(22, 2), 24);
}

TEST(AdvanceWorkDate, StepsThroughTheWorkWeek) {
  CalendarRules rules;
  rules.work_days_per_week = 5;
  const int32_t sunday = 46025;  // day of the week 0
  ASSERT_EQ(day_of_week(sunday), 0);
  struct Case {
    int first_work_day, from_weekday, to_weekday, days_on;
  };
  const Case cases[] = {
      {1, 1, 2, 1}, {1, 4, 5, 1}, {1, 5, 1, 3},  // the last work day to the first of the next week
      {1, 6, 1, 2}, {1, 0, 1, 1},                // outside the work week: the next first work day
      {5, 2, 5, 3},                              // a week from day 5 wraps round to day 2
      {5, 6, 0, 1}, {5, 3, 5, 2}, {5, 4, 5, 1},
  };
  for (const Case& c : cases) {
    const int32_t from = sunday + 7 + c.from_weekday;
    const int32_t to = advance_work_date(rules, c.first_work_day, from);
    EXPECT_EQ(to - from, c.days_on) << "first work day " << c.first_work_day << ", from day "
                                    << c.from_weekday;
    EXPECT_EQ(day_of_week(to), c.to_weekday);
  }
  rules.work_days_per_week = 7;
  EXPECT_EQ(advance_work_date(rules, 3, sunday), sunday + 1);
}

RateInputs hourly(int kind, double base) {
  RateInputs in;
  in.kind = kind;
  in.base = base;
  in.rate_decimals = 2;
  return in;
}

// Tips 100, minimum wage 3.35, base 2.01: a 5-hour overtime line on a header of 40
// hours of which 35 are on tipped lines, so 40 tipped hours of 45.
RateInputs tipped_overtime() {
  RateInputs in = hourly(1, 2.01);
  in.minimum_wage = 3.35;
  in.tips = 100;
  in.line_hours = 5;
  in.header_hours = 40;
  in.tipped_hours = 35;
  in.has_tipped_lines = true;
  return in;
}

TEST(ProposedLineRate, PremiumSalaryAndPlainOvertime) {
  RateInputs premium = hourly(2, 10.5);
  EXPECT_DOUBLE_EQ(proposed_line_rate(premium), 21.0);
  premium.kind = 7;
  premium.rate = 5;
  EXPECT_DOUBLE_EQ(proposed_line_rate(premium), 5.0);  // a rate is kept

  RateInputs salary = hourly(0, 1000);
  salary.pay_type = 2;
  salary.prorate_salary = true;
  salary.rate = 1000;
  salary.line_hours = 8;
  salary.standard_hours = 40;
  EXPECT_DOUBLE_EQ(proposed_line_rate(salary), 200.0);
  salary.standard_hours = 0;
  salary.hours_per_week = 40;
  EXPECT_DOUBLE_EQ(proposed_line_rate(salary), 200.0);  // the hours per week stand in
  salary.hours_per_week = 0;
  EXPECT_DOUBLE_EQ(proposed_line_rate(salary), 1000.0);  // nothing to prorate by
  salary.hours_per_week = 40;
  salary.rule = OvertimeRule::weekly;
  EXPECT_DOUBLE_EQ(proposed_line_rate(salary), 1000.0);  // only without an overtime rule

  RateInputs overtime = hourly(1, 12);
  EXPECT_DOUBLE_EQ(proposed_line_rate(overtime), 18.0);
  overtime.rate = 19;
  EXPECT_DOUBLE_EQ(proposed_line_rate(overtime), 19.0);
  overtime.kind = 4;
  overtime.rate = 3.14159;
  EXPECT_DOUBLE_EQ(proposed_line_rate(overtime), 3.14159);  // other kinds: untouched
}

TEST(ProposedLineRate, TipCreditOfTheOvertimeRate) {
  // credit min(1.34, 1.34, 100 / 40) = 1.34; regular (5 x 2.01 + 40 x 3.35) / 45.
  RateInputs in = tipped_overtime();
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 3.61);
  in.rate_decimals = 4;
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 3.6106);

  struct Case {
    const char* what;
    double tips, flat, base;
    double rate;
  };
  const Case cases[] = {
      // 20 of tips cover 0.50 an hour: (5 x 2.01 + 40 x 2.51) / 45 = 2.45444.
      {"tips limit the credit", 20, 0, 2.01, 3.24},
      // (5 x 2.01 + 40 x 3.35 + 20) / 45 = 3.64556.
      {"flat amounts", 100, 20, 2.01, 3.83},
      // A base above the minimum wage takes no credit: 5 + 5 x 0.5.
      {"no negative credit", 100, 0, 5, 7.5},
      // Tips below the flat amounts give no negative credit either:
      // (45 x 2.01 + 45) / 45 = 3.01, and 2.01 + 1.505 rounds half up.
      {"tips below the flat amounts", 10, 45, 2.01, 3.52},
  };
  for (const Case& c : cases) {
    RateInputs v = tipped_overtime();
    v.tips = c.tips;
    v.flat_amounts = c.flat;
    v.base = c.base;
    EXPECT_DOUBLE_EQ(proposed_line_rate(v), c.rate) << c.what;
  }
}

// The header holds 40 hours of kind 0 and 8 of kind 3, which its hour totals leave out
// (header hours 40): the tipped hours are the 40 and the line's 5, never more than the
// 45 in all. Credit min(1.34, 1.34, 100 / 45); regular (0 x 2.01 + 45 x 3.35) / 45 =
// 3.35; rate 2.01 + 1.675 = 3.685, 3.69 (with the 8 hours of kind 3 tipped as well:
// 53 tipped of 45, 3.80).
TEST(ProposedLineRate, TippedHoursAreCountedOverTheKindsOfTheHourTotals) {
  RateInputs in = hourly(1, 2.01);
  in.minimum_wage = 3.35;
  in.tips = 100;
  in.line_hours = 5;
  in.header_hours = 40;
  count_header_line(in, 0, false, 40, 2.01, false);
  count_header_line(in, 3, false, 8, 2.01, false);
  EXPECT_DOUBLE_EQ(in.tipped_hours, 40);
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 3.69);
  // Kinds 5 to 9 of a flat-rate code add their rate to the flat amounts; kind 4 and a
  // code without the switch add nothing.
  count_header_line(in, 6, true, 2, 20, false);
  count_header_line(in, 7, false, 2, 30, false);
  count_header_line(in, 4, true, 2, 40, false);
  EXPECT_DOUBLE_EQ(in.flat_amounts, 20);
  EXPECT_DOUBLE_EQ(in.tipped_hours, 40);
}

TEST(ProposedLineRate, ZeroDivisorsKeepTheProposedRate) {
  // Nothing tipped: no credit, the regular rate is the base.
  RateInputs untipped = tipped_overtime();
  untipped.line_hours = 0;
  untipped.header_hours = 8;
  untipped.tipped_hours = 0;
  untipped.base = 10;
  EXPECT_DOUBLE_EQ(proposed_line_rate(untipped), 15.0);
  // No hours at all.
  RateInputs empty = tipped_overtime();
  empty.line_hours = 0;
  empty.header_hours = 0;
  empty.tipped_hours = 0;
  empty.rate = 7;
  EXPECT_DOUBLE_EQ(proposed_line_rate(empty), 7.0);
  // Pay type 3 with a line of 0 hours.
  RateInputs premium_half = hourly(1, 20);
  premium_half.pay_type = 3;
  premium_half.rate = 30;
  EXPECT_DOUBLE_EQ(proposed_line_rate(premium_half), 30.0);
  // A salary without standard hours and without hours per week.
  RateInputs salary = hourly(1, 1000);
  salary.pay_type = 2;
  salary.rate = 0;
  EXPECT_DOUBLE_EQ(proposed_line_rate(salary), 0.0);
  for (const RateInputs& in : {untipped, empty, premium_half, salary})
    EXPECT_TRUE(std::isfinite(proposed_line_rate(in)));
}

TEST(ProposedLineRate, SalariedOvertimeTakesAnHourlyBase) {
  // 1000 over 40 hours per week is 25 an hour, overtime 37.50, not 1500.
  RateInputs in = hourly(1, 1000);
  in.pay_type = 2;
  in.hours_per_week = 40;
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 37.5);
  in.standard_hours = 50;  // the employee's own hours come first: 20 an hour
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 30.0);
}

TEST(ProposedLineRate, PayType3TakesThePremiumHalfOfTheDaysRegularLine) {
  RateInputs in = hourly(1, 99);
  in.pay_type = 3;
  in.line_hours = 2;
  in.has_regular_line = true;
  in.regular_line_rate = 20;
  in.regular_line_hours = 8;
  // 2 / ((2 + 8) x 2) x 20 = 2 for the line, 1.00 an hour.
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 1.0);
  in.has_regular_line = false;  // the employee's base and standard hours instead
  in.base = 20;
  in.standard_hours = 40;
  in.line_hours = 10;
  EXPECT_DOUBLE_EQ(proposed_line_rate(in), 0.2);
}

}  // namespace
}  // namespace posting
