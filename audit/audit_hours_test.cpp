// The hours values of the audits: conversion both ways, addition in both conventions,
// and the printed text in both conventions and both print forms.
#include "audit/audit_hours.h"

#include <gtest/gtest.h>

#include <string>

namespace audit {
namespace {

// Checks the conversion, addition and printing of hours values against worked figures in both
// conventions. Printing takes its convention from the shared flags, so formatted() sets both of
// them before it prints, while addition is given its convention as an argument. TearDown puts the
// flags back to their defaults, so no test passes its convention on to the next.
class AuditHoursTest : public ::testing::Test {
 protected:
  void TearDown() override { audit_hours_flags() = AuditHoursFlags{}; }
  static std::string formatted(double value, bool minutes, bool print_as_minutes, int width = 12) {
    audit_hours_flags() = AuditHoursFlags{minutes, print_as_minutes};
    // The longest text asked for here, 1e12 with four decimals, needs 20 bytes with its sign
    // position and terminator.
    char text[40];
    audit_format_hours(text, sizeof text, value, width);
    return text;
  }
};

TEST_F(AuditHoursTest, ConversionsBetweenMinutesAndDecimalHours) {
  EXPECT_DOUBLE_EQ(audit_hours_to_decimal(7.30), 7.5);
  EXPECT_DOUBLE_EQ(audit_hours_to_decimal(0.45), 0.75);
  EXPECT_DOUBLE_EQ(audit_hours_to_decimal(-7.30), -7.5) << "the whole part truncates toward zero";
  EXPECT_DOUBLE_EQ(audit_decimal_to_hours(7.5), 7.30);
  EXPECT_DOUBLE_EQ(audit_decimal_to_hours(8.25), 8.15);
  EXPECT_DOUBLE_EQ(audit_decimal_to_hours(1.0 / 3), 0.20) << "rounded to two decimals";
}

TEST_F(AuditHoursTest, AdditionInEachConvention) {
  EXPECT_DOUBLE_EQ(audit_add_hours(7.30, 0.45, true), 8.15);
  EXPECT_DOUBLE_EQ(audit_add_hours(0.59, 0.01, true), 1.00) << "60 minutes make the hour";
  EXPECT_DOUBLE_EQ(audit_add_hours(7.75, 0.75, false), 8.5);
  // The sum 0.00006 rounds up to 0.0001; rounding each addend first would give 0.
  EXPECT_DOUBLE_EQ(audit_add_hours(0.00004, 0.00002, false), 0.0001) << "rounded to four decimals";
}

TEST_F(AuditHoursTest, PrintedText) {
  struct Case {
    double value;
    bool minutes;
    bool print_as_minutes;
    const char* text;
  };
  // Each text is 12 characters long, as the width counts the sign position. Of the carries, 7.9999
  // decimal hours is 59.994 minutes past 7, and 7.596 with the minutes flag is 59.6 minutes past
  // 7; both round to 60.
  const Case cases[] = {
      {-7.5, false, true, "       7:30-"},
      {7.5, false, false, "     7.5000 "},
      {7.30, true, true, "       7:30 "},
      {7.30, true, false, "     7.5000 "},
      {0.25, false, true, "       0:15 "},
      {-0.05, true, true, "       0:05-"},
      // Minutes that round to 60 carry into the hour.
      {7.9999, false, true, "       8:00 "},
      {7.596, true, true, "       8:00 "},
      {123.125, false, false, "   123.1250 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatted(c.value, c.minutes, c.print_as_minutes), c.text)
        << c.value << " minutes " << c.minutes << " printed as minutes " << c.print_as_minutes;
  }
}

TEST_F(AuditHoursTest, ATextNeverRunsPastItsBuffer) {
  audit_hours_flags() = AuditHoursFlags{false, true};
  char text[9];
  // A guard byte just past the 8 bytes the call is told of: seven characters and the terminator
  // fill those, so an overrun would change it.
  text[8] = 'x';
  audit_format_hours(text, 8, 1e12, 12);
  EXPECT_EQ(std::string(text), "1000000") << "cut to the capacity";
  EXPECT_EQ(text[8], 'x');
  EXPECT_EQ(formatted(1e12, false, false, 4), "1000000000000.0000 ")
      << "a number too wide is not cut to the width";
}

}  // namespace
}  // namespace audit
