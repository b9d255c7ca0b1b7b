// The pay period calendar (see pay_period.h).
#include "posting/pay_period.h"

#include <cmath>

#include "values/calendar.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace posting {
namespace {

constexpr int kDaysInWeek = 7;
constexpr int kFirstCenturyYear = 1900;
constexpr int kSecondCenturyYear = 2000;

// A date of the calendar by its full year.
struct FullDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The calendar's date text has a two-digit year, and the separator carries the century: 1999 and
// 2000 are written with different ones.
char separator_of(int full_year) {
  return full_year >= kSecondCenturyYear ? values::kSecondCenturySeparator : values::kFirstCenturySeparator;
}

// Reads the fields back out of the calendar's text. A year field of 5 is 2005 after the second
// century's separator and 1905 after the other.
FullDate full_date_of(int32_t day_number) {
  const char* text = values::days_to_date(day_number);
  FullDate date;
  date.month = values::read_two_digit_field(text + values::kDateMonthAt);
  date.day = values::read_two_digit_field(text + values::kDateDayAt);
  const int year = values::read_two_digit_field(text + values::kDateYearAt);
  date.year = (text[values::kDateFirstSeparatorAt] == values::kSecondCenturySeparator ? kSecondCenturyYear
                                                                                      : kFirstCenturyYear) +
              year;
  return date;
}

int month_length(int full_year, int month) {
  return values::month_length(month, full_year % 100, separator_of(full_year));
}

// The day number of a date whose day may lie beyond its month's end (it runs on into
// the following days); a date before the calendar's first day is its first day.
int32_t day_number_of(const FullDate& date) {
  // The text is always written for day 1 and the remaining days are added to its number. 31
  // February of a 28-day month is thus 1 February plus 30, which is 3 March.
  if (date.year < kFirstCenturyYear) return 1;
  char text[values::kDateTextSize];
  values::write_date_text(text, date.month, separator_of(date.year), 1, date.year % 100);
  return values::date_to_days(text) + date.day - 1;
}

// The day is taken over unchecked and may not exist in the shorter month; day_number_of lets it
// run on.
FullDate previous_month(const FullDate& date, int day) {
  if (date.month == 1) return {date.year - 1, 12, day};
  return {date.year, date.month - 1, day};
}

int32_t period_start(int32_t posting_date, int periods_per_year, double period_weeks) {
  const FullDate posted = full_date_of(posting_date);
  const int length = month_length(posted.year, posted.month);
  switch (periods_per_year) {
    case 12:
      // A period posted on the last day of a month covers the whole month. Otherwise it starts the
      // day after the same day of the month before: 10 May gives 11 April.
      if (posted.day >= length) return day_number_of({posted.year, posted.month, 1});
      return day_number_of(previous_month(posted, posted.day + 1));
    case 24: {
      // The 15th and the month's last day close the two regular halves, which start on the 1st and
      // the 16th. Any other day goes back 16 days: the 20th gives the 4th.
      if (posted.day == 15) return day_number_of({posted.year, posted.month, 1});
      if (posted.day >= length) return day_number_of({posted.year, posted.month, 16});
      const int day = posted.day - 16;
      if (day > 0) return day_number_of({posted.year, posted.month, day});
      // Day 0 is a placeholder, since the length of the previous month is known only once that
      // month is. For 10 May the day is -6, and April's 30 days make it 24 April.
      FullDate start = previous_month(posted, 0);
      start.day = day + month_length(start.year, start.month);
      return day_number_of(start);
    }
    case 26:
    case 52: {
      double days = period_weeks * kDaysInWeek;
      values::round_decimal(&days, 0, values::kRoundUp);
      // Weeks read from a damaged header still give a start within the calendar.
      if (!(days >= 0)) days = 0;
      // Both limits must stand before the cast to an integer. A value that isn't a number fails
      // the comparison above and becomes 0; too large a value is cut here, which puts the start on
      // day 1.
      if (days > posting_date) days = posting_date;
      // The posting date itself counts as a day of the period: two weeks posted on day 100 start
      // on day 87.
      return posting_date - static_cast<int32_t>(days) + 1;
    }
    default:
      // For any other number of periods the posting date is its own start.
      return posting_date;
  }
}

}  // namespace

// Only the work days are limited, to 0 through 7. next_work_day relies on this: more than 7 would
// make its jump over the free days negative.
CalendarRules calendar_rules(int weeks_per_year, int work_days_per_week, int default_weeks,
                             int period_decimals, PostingProgram program) {
  CalendarRules rules;
  rules.weeks_per_year = weeks_per_year;
  rules.work_days_per_week = work_days_per_week < 0             ? 0
                             : work_days_per_week > kDaysInWeek ? kDaysInWeek
                                                                : work_days_per_week;
  rules.default_weeks = default_weeks;
  rules.period_decimals = static_cast<uint8_t>(period_decimals);
  rules.program = program;
  return rules;
}

double weeks_in_period(const CalendarRules& rules, int periods_per_year) {
  // Zero periods can't be divided by, so the default number of weeks stands in, unrounded.
  if (periods_per_year == 0) return rules.default_weeks;
  double weeks = rules.weeks_per_year / periods_per_year;
  values::round_decimal(&weeks, rules.period_decimals, values::kRoundHalfUp);
  return weeks;
}

int day_of_week(int32_t day_number) {
  const int day = static_cast<int>(day_number % kDaysInWeek);
  // The remainder of a negative number is negative in C++, so -1 becomes 6 and the result stays
  // within 0 to 6.
  return day < 0 ? day + kDaysInWeek : day;
}

// The week may run over its end: five days from day 1 end on day 5, five days from day 5 end on
// day 2.
int last_work_day(int first_work_day, int work_days_per_week) {
  const int last = first_work_day + work_days_per_week - 1;
  return last > 6 ? last - kDaysInWeek : last;
}

// Works in three steps that build on each other: find the raw start, move it forward onto a work
// day if needed, then count the work days up to the posting date.
PayPeriod compute_pay_period(const CalendarRules& rules, int32_t posting_date, int periods_per_year,
                             int first_work_day, double period_weeks) {
  PayPeriod period;
  const int work_days = rules.work_days_per_week;
  period.first_work_day = first_work_day;
  period.last_work_day = last_work_day(first_work_day, work_days);
  // A posting date outside the calendar has no period (and no day to count from).
  if (posting_date < 1 || posting_date > values::kLastDayNumber) {
    // The start day and the count keep their initial values here.
    period.start = posting_date;
    return period;
  }
  period.start = period_start(posting_date, periods_per_year, period_weeks);
  period.start_day = day_of_week(period.start);

  // Is the start inside the work week? The automatic posting skips the walk for a week
  // of less than one day, the interactive posting for one of none; for a whole number
  // of days the two tests agree.
  const bool skip_walk = rules.program == PostingProgram::automatic ? work_days < 1 : work_days == 0;
  bool on_work_day = false;
  if (!skip_walk) {
    int day = first_work_day;
    // Visits the work week from its first day, passing from 6 to 0. With five days from day 1 it
    // sees 1 to 5, so a start on day 6 or 0 isn't found.
    for (int walked = 0; walked < work_days; ++walked) {
      if (day == period.start_day) {
        on_work_day = true;
        break;
      }
      if (day == period.last_work_day) break;
      day = day == 6 ? 0 : day + 1;
    }
  }
  if (!on_work_day) {
    // Goes to the next first work day: from day 6 to day 1 is 1 - 6 + 7 = 2 days. Equal days reach
    // this point only when no day was walked, and then the start moves a full week.
    const int forward = first_work_day > period.start_day ? first_work_day - period.start_day
                                                          : first_work_day - period.start_day + kDaysInWeek;
    period.start += forward;
    period.start_day = first_work_day;
  }

  WorkDay day{period.start, period.start_day};
  // Both ends count. With work days 1 to 5, a start on day number 8 and posting on 21, it counts 8
  // to 12 and 15 to 19, ten days. A start moved past the posting date counts none.
  while (day.date <= posting_date) {
    ++period.work_days;
    day = next_work_day(rules, period, day);
  }
  return period;
}

// Expects a day that is itself a work day. From the last one it skips the free days as well: with
// five work days, day number 12 leads to 12 + 1 + 2 = 15.
WorkDay next_work_day(const CalendarRules& rules, const PayPeriod& period, WorkDay day) {
  day.date += 1;
  if (day.day_of_week == period.last_work_day) {
    day.date += kDaysInWeek - rules.work_days_per_week;
    day.day_of_week = period.first_work_day;
  } else {
    day.day_of_week = day.day_of_week == 6 ? 0 : day.day_of_week + 1;
  }
  return day;
}

// Gives the start before compute_pay_period moves it onto a work day, with the same answer for
// dates outside the calendar.
int32_t unaligned_period_start(int32_t posting_date, int periods_per_year, double period_weeks) {
  if (posting_date < 1 || posting_date > values::kLastDayNumber) return posting_date;
  return period_start(posting_date, periods_per_year, period_weeks);
}

}  // namespace posting
