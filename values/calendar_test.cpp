// The day-number calendar against the stated examples and, for every day number, against
// the real calendar shifted by the system's rule (1900 a leap year, 2000 not).
#include "values/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace values {
namespace {

TEST(DateToDays, StatedDayNumbers) {
  struct Case {
    const char* text;
    int32_t days;
  };
  const Case cases[] = {
      {"01/01/00", 1},  {"02/28/00", 59},    {"02/29/00", 60},
      {"03/01/00", 61}, {"12/31/99", 36525}, {"01.01.00", 36526},
  };
  for (const auto& c : cases) EXPECT_EQ(date_to_days(c.text), c.days) << c.text;
}

TEST(DateToDays, StatedDistances) {
  // 2000 has no 29 February here, 2001 has 365 days, 2004 has 29 February.
  EXPECT_EQ(date_to_days("03.01.00") - date_to_days("01.01.00"), 59);
  EXPECT_EQ(date_to_days("01.01.01") - date_to_days("01.01.00"), 365);
  EXPECT_EQ(date_to_days("03.01.04") - date_to_days("02.29.04"), 1);
  EXPECT_EQ(date_to_days("03/01/04") - date_to_days("02/28/04"), 2);
}

TEST(DateToDays, TextsThatHoldNoDateGiveZero) {
  const char* texts[] = {"00/00/00", "13/01/90", "ab/cd/ef", "", "12/31/9", "\xff\xff/\x01"};
  for (const char* text : texts) EXPECT_EQ(date_to_days(text), 0) << text;
}

TEST(DaysToDate, NoDateAndTheLastDay) {
  struct Case {
    int32_t days;
    const char* text;
  };
  const Case cases[] = {
      {0, "00/00/00"},     {-1, "00/00/00"},        {INT32_MIN, "00/00/00"}, {1, "01/01/00"},
      {60, "02/29/00"},    {36525, "12/31/99"},     {36526, "01.01.00"},     {73049, "12.31.99"},
      {73050, "12.31.99"}, {INT32_MAX, "12.31.99"},
  };
  for (const auto& c : cases) EXPECT_STREQ(days_to_date(c.days), c.text) << c.days;
}

TEST(DaysToDate, TwentyNinthOfFebruary2004ComesBack) {
  const int32_t days = date_to_days("02.29.04");
  EXPECT_STREQ(days_to_date(days), "02.29.04");
  EXPECT_STREQ(days_to_date(days + 1), "03.01.04");
}

// The date of day number n by the real calendar: day 1 is 1 January 1900; the system
// adds a 29 February 1900 (day 60) and leaves out 29 February 2000, so between the two
// the real date lags one day behind.
std::string real_calendar_date(int32_t days) {
  using namespace std::chrono;
  if (days == 60) return "02/29/00";
  const int32_t offset = (days > 60 && days < date_to_days("03.01.00")) ? days - 2 : days - 1;
  const year_month_day date{sys_days{January / 1 / 1900} + std::chrono::days{offset}};
  const int year = static_cast<int>(date.year());
  const char separator = year < 2000 ? '/' : '.';
  char text[16];
  std::snprintf(text, sizeof text, "%02u%c%02u%c%02d", static_cast<unsigned>(date.month()), separator,
                static_cast<unsigned>(date.day()), separator, year % 100);
  return text;
}

TEST(Calendar, EveryDayNumberMatchesTheCalendarAndComesBack) {
  for (int32_t days = 1; days <= kLastDayNumber; ++days) {
    const std::string expected = real_calendar_date(days);
    const std::string text = days_to_date(days);
    ASSERT_EQ(text, expected) << days;
    ASSERT_EQ(date_to_days(expected.c_str()), days) << expected;
  }
}

}  // namespace
}  // namespace values
