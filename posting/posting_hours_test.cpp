// Hours of the posting programs in decimal and in hours-and-minutes form: conversions,
// sums, screen texts and entered texts, negative values and minutes that reach 60.
#include "posting/posting_hours.h"

#include <gtest/gtest.h>

namespace posting {
namespace {

constexpr HoursRules kDecimal{false, false, PostingProgram::automatic};
constexpr HoursRules kMinutes{true, true, PostingProgram::automatic};
constexpr HoursRules kMinutesInteractive{true, true, PostingProgram::interactive};

TEST(HoursConversion, HoursAndMinutesToDecimalAndBack) {
  struct Case {
    double hours_form;
    double decimal;
  };
  const Case cases[] = {{7.30, 7.5}, {7.45, 7.75}, {0.15, 0.25}, {-7.30, -7.5}, {12, 12}};
  for (const Case& c : cases) {
    EXPECT_NEAR(hours_to_decimal(kMinutes, c.hours_form), c.decimal, 1e-9) << c.hours_form;
    EXPECT_NEAR(decimal_to_hours(kMinutes, c.decimal), c.hours_form, 1e-9) << c.decimal;
    EXPECT_DOUBLE_EQ(hours_to_decimal(kDecimal, c.hours_form), c.hours_form) << "decimal hours stay";
  }
}

TEST(HoursConversion, TheInteractiveProgramRoundsToWholeMinutes) {
  EXPECT_NEAR(decimal_to_hours(kMinutes, 7.999), 7.5994, 1e-9);
  EXPECT_NEAR(decimal_to_hours(kMinutesInteractive, 7.999), 8.00, 1e-9)
      << "59.94 minutes round to 60: the next hour";
  EXPECT_NEAR(decimal_to_hours(kMinutesInteractive, -7.999), -8.00, 1e-9);
  EXPECT_NEAR(decimal_to_hours(kMinutesInteractive, 7.2), 7.12, 1e-9);
}

TEST(AddHours, SumsInTheHoursForm) {
  EXPECT_NEAR(add_hours(kMinutes, 7.45, 1.30), 9.15, 1e-9);
  EXPECT_NEAR(add_hours(kMinutes, 7.45, -1.30), 6.15, 1e-9);
  // 80 minutes are 1.3333 decimal hours (4 decimals), which are 1 h 19.998 min; the
  // interactive program's whole minutes make them 1.20.
  EXPECT_NEAR(add_hours(kMinutes, 0.40, 0.40), 1.19998, 1e-9);
  EXPECT_NEAR(add_hours(kMinutesInteractive, 0.40, 0.40), 1.20, 1e-9);
  EXPECT_DOUBLE_EQ(add_hours(kDecimal, 7.5, 1.25), 8.75);
  EXPECT_DOUBLE_EQ(add_hours(kDecimal, 0.00004, 0.00004), 0.0001) << "rounded to 4 decimals";
}

TEST(FormatHours, ScreenTexts) {
  struct Case {
    HoursRules rules;
    double value;
    int width;
    const char* text;
  };
  const HoursRules decimal_shown_as_minutes{false, true, PostingProgram::interactive};
  const HoursRules minutes_shown_as_decimal{true, false, PostingProgram::interactive};
  const Case cases[] = {
      {kDecimal, -1.5, 8, " 1.5000-"},
      {kDecimal, 40, 8, "40.0000 "},
      {kMinutes, 7.30, 8, "   7:30 "},
      {kMinutes, -7.05, 8, "   7:05-"},
      {decimal_shown_as_minutes, 7.5, 8, "   7:30 "},
      {decimal_shown_as_minutes, 7.9999, 8, "   8:00 "},  // 59.994 minutes: never "7:60"
      {kMinutes, 7.596, 8, "   8:00 "},
      {minutes_shown_as_decimal, 7.30, 8, " 7.5000 "},
      {minutes_shown_as_decimal, 7.30, -8, "   7:30 "},  // a negative width follows the stored form
      {decimal_shown_as_minutes, 7.5, -8, " 7.5000 "},
  };
  for (const Case& c : cases) EXPECT_EQ(format_hours(c.rules, c.value, c.width), c.text) << c.value;
}

TEST(ParseHours, EnteredTexts) {
  struct Case {
    HoursRules rules;
    const char* text;
    double value;
  };
  const Case cases[] = {
      {kMinutes, "7:30", 7.30},   {kMinutes, "  7.5", 7.50},   // one digit of minutes is tens
      {kMinutes, "7;05", 7.05},   {kMinutes, "7:75", 8.15},    // 75 minutes carry an hour
      {kMinutes, "-7:30", -7.30}, {kMinutes, "7:30-", -7.30},  // the sign is the whole value's
      {kMinutes, ":45", 0.45},    {kMinutes, "8", 8},         {kMinutes, "x", 0},
      {kDecimal, "7.5", 7.5},     {kDecimal, "7.5-", -7.5},   {kDecimal, "1.23456", 1.2346},
  };
  for (const Case& c : cases) EXPECT_NEAR(parse_hours(c.rules, c.text), c.value, 1e-9) << c.text;
}

}  // namespace
}  // namespace posting
