// Regular hours per day and per week back from the posting date (see period_hours.h).
#include "posting/zpay14/lines/period_hours.h"

#include "values/round_decimal.h"

namespace posting {
namespace {

bool in_range(int32_t index, int32_t count) {
  return index >= 1 && index <= count;
}

double rounded4(double value) {
  values::round_decimal(&value, 4, 'N');
  return value;
}

}  // namespace

int32_t PeriodHours::day_index(int32_t posting_date, int32_t work_date) {
  return static_cast<int32_t>(static_cast<int64_t>(posting_date) - work_date + 1);
}

int32_t PeriodHours::week_index(int32_t day_index) {
  // Day indexes of 0 and below (dates after the posting date) have no week.
  return day_index >= 1 ? (day_index - 1) / 7 + 1 : 0;
}

void PeriodHours::clear() {
  days_.fill(0);
  weeks_.fill(0);
}

void PeriodHours::add(int32_t day_index, double hours) {
  if (in_range(day_index, kDays)) days_[day_index - 1] = rounded4(days_[day_index - 1] + hours);
  const int32_t week = week_index(day_index);
  if (in_range(week, kWeeks)) weeks_[week - 1] = rounded4(weeks_[week - 1] + hours);
}

double PeriodHours::day(int32_t day_index) const {
  return in_range(day_index, kDays) ? days_[day_index - 1] : 0;
}

double PeriodHours::week_of(int32_t day_index) const {
  const int32_t week = week_index(day_index);
  return in_range(week, kWeeks) ? weeks_[week - 1] : 0;
}

}  // namespace posting
