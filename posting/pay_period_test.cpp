// The pay period calendar: period starts of every period kind, their alignment to the
// work week, the work-day count, across month, year and century ends. Expected starts
// and counts are counted on a calendar by hand.
#include "posting/pay_period.h"

#include <gtest/gtest.h>

#include <string>

#include "values/calendar.h"

namespace posting {
namespace {

int32_t day(const char* text) {
  return values::date_to_days(text);
}
std::string text(int32_t days) {
  return values::days_to_date(days);
}

CalendarRules rules(int work_days = 5) {
  return calendar_rules(52, work_days, 2, 4, PostingProgram::automatic);
}

TEST(WeeksInPeriod, WeeksPerYearOverPeriodsRoundedToThePeriodDecimals) {
  EXPECT_DOUBLE_EQ(weeks_in_period(rules(), 26), 2);
  EXPECT_DOUBLE_EQ(weeks_in_period(rules(), 24), 2.1667);
  EXPECT_DOUBLE_EQ(weeks_in_period(rules(), 12), 4.3333);
  EXPECT_DOUBLE_EQ(weeks_in_period(rules(), 0), 2) << "the default weeks per period";
  EXPECT_DOUBLE_EQ(weeks_in_period(calendar_rules(52, 5, 2, 2, PostingProgram::automatic), 24), 2.17);
}

TEST(LastWorkDay, WrapsPastTheEndOfTheWeek) {
  EXPECT_EQ(last_work_day(1, 5), 5);
  EXPECT_EQ(last_work_day(5, 5), 2);
  EXPECT_EQ(last_work_day(0, 7), 6);
}

TEST(ComputePayPeriod, StartsAndWorkDaysOfEveryPeriodKind) {
  struct Case {
    int periods;
    const char* posting_date;
    int first_work_day;
    int work_days_per_week;
    double weeks;  // header field 272, for 26 and 52
    const char* start;
    int work_days;
  };
  // Day numbers: Monday is day of the week 1 in these years.
  const Case cases[] = {
      {12, "03.31.25", 1, 5, 0, "03.03.25", 21},  // the whole month; Saturday 1st moves to Monday
      {12, "03.15.25", 1, 5, 0, "02.17.25", 20},  // from the 16th of the month before (a Sunday)
      {12, "03.15.26", 1, 5, 0, "02.16.26", 20},  // in 2026, not 1926
      {12, "01.15.00", 1, 5, 0, "12/16/99", 21},  // back across the century
      {12, "03.30.25", 1, 5, 0, "03.03.25", 20},  // "02.31.25" runs on into March
      {24, "04.15.25", 1, 5, 0, "04.01.25", 11},
      {24, "04.30.25", 1, 5, 0, "04.16.25", 11},
      {24, "04.10.25", 1, 5, 0, "03.25.25", 13},  // 10 - 16 + 31
      {24, "01.10.26", 1, 5, 0, "12.25.25", 12},  // back across the year
      {24, "03.10.25", 1, 5, 0, "02.24.25", 11},  // 10 - 16 + 28 = Saturday 22nd, moved on
      {26, "03.14.25", 1, 5, 2, "03.03.25", 10},  // posted on the last work day (Friday)
      {26, "03.15.25", 1, 5, 2, "03.03.25", 10},  // a start on a Sunday moves one day
      {52, "03.14.25", 1, 5, 1, "03.10.25", 5},
      {52, "03.14.25", 1, 5, 1.5, "03.04.25", 9},  // 10.5 days rounded up to 11
      {0, "03.14.25", 1, 5, 0, "03.14.25", 1},     // no period kind: the posting date
      {0, "03.15.25", 1, 5, 0, "03.17.25", 0},     // ... which is no work day
      {52, "03.18.25", 5, 5, 1, "03.14.25", 5},    // a week from Friday to Tuesday
      {52, "03.14.25", 1, 7, 1, "03.08.25", 7},
      {52, "03.14.25", 1, 9, 1, "03.08.25", 7},  // a week longer than 7 days is 7
  };
  for (const Case& c : cases) {
    const PayPeriod period = compute_pay_period(rules(c.work_days_per_week), day(c.posting_date), c.periods,
                                                c.first_work_day, c.weeks);
    const std::string what = std::to_string(c.periods) + " " + c.posting_date;
    EXPECT_EQ(text(period.start), c.start) << what;
    EXPECT_EQ(period.start_day, period.start % 7) << what;
    EXPECT_EQ(period.work_days, c.work_days) << what;
  }
}

TEST(ComputePayPeriod, BothProgramsAgreeOnWholeWorkWeeks) {
  for (int work_days : {0, 1, 5, 7}) {
    CalendarRules automatic = rules(work_days), interactive = rules(work_days);
    interactive.program = PostingProgram::interactive;
    const PayPeriod a = compute_pay_period(automatic, day("03.14.25"), 26, 1, 2);
    const PayPeriod b = compute_pay_period(interactive, day("03.14.25"), 26, 1, 2);
    EXPECT_EQ(a.start, b.start) << work_days;
    EXPECT_EQ(a.work_days, b.work_days) << work_days;
  }
}

TEST(ComputePayPeriod, DamagedInputsEndWithoutAPeriod) {
  EXPECT_EQ(compute_pay_period(rules(), 0, 26, 1, 2).work_days, 0) << "posting date 0";
  EXPECT_EQ(compute_pay_period(rules(), day("03.14.25"), 26, 1, 1e300).start, 1)
      << "weeks beyond the calendar";
  EXPECT_EQ(compute_pay_period(rules(), day("03.14.25"), 26, 1, -3).work_days, 0);
}

TEST(NextWorkDay, SkipsTheDaysOutsideTheWorkWeek) {
  const CalendarRules five = rules();
  const PayPeriod period = compute_pay_period(five, day("03.14.25"), 52, 1, 1);
  WorkDay d{period.start, period.start_day};
  std::string dates;
  for (int i = 0; i < 7; ++i, d = next_work_day(five, period, d)) dates += text(d.date) + " ";
  EXPECT_EQ(dates, "03.10.25 03.11.25 03.12.25 03.13.25 03.14.25 03.17.25 03.18.25 ");
}

}  // namespace
}  // namespace posting
