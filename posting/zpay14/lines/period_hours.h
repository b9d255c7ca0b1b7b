// The regular hours of an employee's posting, counted per day and per week back from
// the posting date, which the overtime thresholds of the interactive pay line entry
// are tested against. Day index 1 is the posting date, 2 the day before, and so on;
// week index 1 holds day indexes 1 to 7. A work date after the posting date, or more
// than a year before it, has no place in the tables: it is neither counted nor reads
// as anything but 0.
#pragma once

#include <array>
#include <cstdint>

namespace posting {

class PeriodHours {
 public:
  static constexpr int kDays = 365;
  static constexpr int kWeeks = 52;

  // The day index of a work date: posting date - work date + 1 (any value; only 1 to
  // 365 has a place), and the week index of a day index: (day - 1) / 7 + 1.
  static int32_t day_index(int32_t posting_date, int32_t work_date);
  static int32_t week_index(int32_t day_index);

  void clear();
  // Adds decimal hours to the day and its week; a date out of the tables adds nothing.
  void add(int32_t day_index, double hours);
  // The hours counted on the day and in its week of a day index; 0 out of the tables.
  double day(int32_t day_index) const;
  double week_of(int32_t day_index) const;

 private:
  std::array<double, kDays> days_{};
  std::array<double, kWeeks> weeks_{};
};

}  // namespace posting
