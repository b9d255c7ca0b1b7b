// The per-day and per-week hours of a posting, at the ends of their tables.
#include "posting/zpay14/lines/period_hours.h"

#include <gtest/gtest.h>

namespace posting {
namespace {

TEST(PeriodHours, IndexesCountBackFromThePostingDate) {
  EXPECT_EQ(PeriodHours::day_index(1000, 1000), 1);
  EXPECT_EQ(PeriodHours::day_index(1000, 994), 7);
  EXPECT_EQ(PeriodHours::day_index(1000, 1001), 0);
  struct Case {
    int32_t day, week;
  };
  const Case cases[] = {{1, 1}, {7, 1}, {8, 2}, {364, 52}, {365, 53}, {0, 0}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(PeriodHours::week_index(c.day), c.week) << c.day;
}

TEST(PeriodHours, AddsToTheDayAndItsWeek) {
  PeriodHours hours;
  hours.add(1, 8);
  hours.add(3, 6.5);
  hours.add(8, 4);
  EXPECT_DOUBLE_EQ(hours.day(1), 8);
  EXPECT_DOUBLE_EQ(hours.day(3), 6.5);
  EXPECT_DOUBLE_EQ(hours.week_of(5), 14.5);  // days 1 to 7
  EXPECT_DOUBLE_EQ(hours.week_of(8), 4);
  hours.clear();
  EXPECT_DOUBLE_EQ(hours.week_of(1), 0);
}

TEST(PeriodHours, DatesOutsideTheTablesAreNotCounted) {
  PeriodHours hours;
  hours.add(0, 8);  // the day after the posting date
  hours.add(-40, 8);
  hours.add(366, 8);  // more than a year back
  hours.add(100000, 8);
  for (int32_t day : {0, -40, 366, 100000}) {
    EXPECT_DOUBLE_EQ(hours.day(day), 0) << day;
    EXPECT_DOUBLE_EQ(hours.week_of(day), 0) << day;
  }
  // Day 365 has a day of its own but its week (53) is beyond the weekly table.
  hours.add(365, 3);
  EXPECT_DOUBLE_EQ(hours.day(365), 3);
  EXPECT_DOUBLE_EQ(hours.week_of(365), 0);
  EXPECT_DOUBLE_EQ(hours.week_of(364), 0);
  hours.add(364, 2);
  EXPECT_DOUBLE_EQ(hours.week_of(358), 2);
}

}  // namespace
}  // namespace posting
