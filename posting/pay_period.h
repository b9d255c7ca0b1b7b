// The pay period calendar: the length of a pay period in weeks, and for a posting date
// (the last day of the period) the first day of the period, aligned to the employee's
// work week, and the work days in it; the step from one work day to the next.
//
// Day numbers are those of the system's calendar; the day of the week is the day number
// modulo 7. A work week runs from the first work day for (work days per week) days,
// wrapping from 6 to 0. Period starts are real dates of the calendar in any century:
// a start before 2000 is written with "/" and one from 2000 on with ".", and February's
// length follows the calendar's rule for the start's own year.
#pragma once

#include <cstdint>

#include "posting/posting_program.h"

namespace posting {

// The calendar values of the payroll control record.
struct CalendarRules {
  double weeks_per_year = 52;   // control field 21
  int work_days_per_week = 5;   // control field 22: 0 to 7
  double default_weeks = 2;     // control field 23: weeks without periods per year
  uint8_t period_decimals = 4;  // control field 20
  PostingProgram program = PostingProgram::automatic;
};
// The rules from the control record's bytes. A work week longer than 7 days is taken
// as 7: the step to the next work week would otherwise go backwards for ever.
CalendarRules calendar_rules(int weeks_per_year, int work_days_per_week, int default_weeks,
                             int period_decimals, PostingProgram program);

// Weeks per year / periods per year rounded to the period decimals; the default weeks
// when periods per year is 0.
double weeks_in_period(const CalendarRules& rules, int periods_per_year);

int day_of_week(int32_t day_number);
// The last day of a work week: first + work days - 1, less 7 beyond 6.
int last_work_day(int first_work_day, int work_days_per_week);

struct PayPeriod {
  int32_t start = 0;  // day number of the period's first (work) day
  int start_day = 0;  // its day of the week
  int work_days = 0;  // work days from the start to the posting date, inclusive
  int first_work_day = 0;
  int last_work_day = 0;
};

// The period ending on `posting_date` of an employee with `periods_per_year` (12
// monthly, 24 twice a month, 26 or 52 by weeks, anything else a period of the posting
// date alone) whose work week begins on `first_work_day`. `period_weeks` is the weeks
// in period of the header being prepared or extended (header field 272), which 26 and
// 52 count back by.
//   - 12: the whole month when the posting date is its last day, else from the day
//     after the posting date's day in the previous month (03.15.25 starts 02.16.25);
//   - 24: day 15 starts at day 1, the month's last day at day 16, other days 16 days
//     back (04.10 starts 03.25);
//   - 26, 52: weeks x 7 days rounded up, back from the posting date.
// A start that is not a work day moves forward to the next first work day. A day
// beyond the end of a month (02.31) runs on into the next month, as the calendar's
// conversion reads such a date.
PayPeriod compute_pay_period(const CalendarRules& rules, int32_t posting_date, int periods_per_year,
                             int first_work_day, double period_weeks);

// A work day and its day of the week, and the step to the next one: the next day,
// skipping the days outside the work week.
struct WorkDay {
  int32_t date = 0;
  int day_of_week = 0;
};
WorkDay next_work_day(const CalendarRules& rules, const PayPeriod& period, WorkDay day);

// The first day of the period ending on `posting_date` as the calendar gives it, before
// it is moved to a work day (the earliest work date the interactive posting accepts).
int32_t unaligned_period_start(int32_t posting_date, int periods_per_year, double period_weeks);

}  // namespace posting
