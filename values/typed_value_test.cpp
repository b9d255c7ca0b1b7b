// Checks of typed values by data type, and their conversion for storage.
#include "values/typed_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos_system_fake.h"
#include "values/value_types.h"

namespace values {
namespace {

// Runs typed values through acceptance and then, separately, through conversion, using tables of
// inputs and expected results. Acceptance may rewrite its text in place, so the typed text is
// first copied into a local buffer, and both the verdict and the text left behind are compared.
// The date tests install a fake clock first, because the expected texts depend on the current
// date. The conversion test passes its texts straight to convert_typed_value, so they are written
// in the form acceptance leaves.
struct Case {
  TypedField field;
  const char* typed;
  bool accepted;
};

// Rounding and justification are fillers here: acceptance of a numeric type reads at most the
// type, width and decimals.
TypedField numeric(char type, uint8_t width, uint8_t decimals) {
  return TypedField{type, width, decimals, 'N', 'L'};
}

TEST(TypedValue, NumericBoundsByType) {
  const TypedField amount = numeric('F', 10, 2);
  // Width 7 less the sign, the point and two decimals leaves three integer digits, so the bounds
  // are -999.99 and 999.99.
  const TypedField double_7_2 = numeric('D', 7, 2);
  // Bit 7 frees the sign position for a fourth integer digit, which raises the bound to 9999.99.
  const TypedField double_7_2_unsigned = numeric('D', 7, 0x82);
  const TypedField double_wide = numeric('D', 14, 2);
  const TypedField double_whole = numeric('D', 4, 0);
  const TypedField integer = numeric('I', 6, 0);
  const TypedField byte = numeric('Y', 3, 0);
  const TypedField long_integer = numeric('L', 11, 0);
  // A trailing minus counts as a sign, so "32768-" meets the low bound of 'I'. Fractions are
  // refused for 'I' and 'Y' by the whole-number check, but 'L' is checked by range alone and takes
  // "12.5".
  const Case cases[] = {
      {amount, "214748.36", true},
      {amount, "214748.37", false},
      {amount, "-214748.36", true},
      {amount, "214748.37-", false},
      {amount, "A", false},
      {double_7_2, "999.99", true},
      {double_7_2, "-999.99", true},
      {double_7_2, "1000", false},
      {double_7_2, "999.991", false},
      {double_7_2, "-1000", false},
      {double_7_2_unsigned, "9999.99", true},
      {double_7_2_unsigned, "10000", false},
      {double_wide, "999999999.99", true},  // at most nine integer digits
      {double_wide, "1000000000", false},
      {double_whole, "999", true},
      {double_whole, "999.5", false},
      {integer, "12", true},
      {integer, "12.5", false},
      {integer, "32767", true},
      {integer, "32768", false},
      {integer, "-32768", true},
      {integer, "32768-", true},
      {integer, "-32769", false},
      {integer, "x1", false},
      {byte, "255", true},
      {byte, "256", false},
      {byte, "-1", false},
      {byte, "1.5", false},
      {long_integer, "2147483647", true},
      {long_integer, "-2147483648", true},
      {long_integer, "2147483648", false},
      {long_integer, "12.5", true},
      {long_integer, "A", false},
  };
  for (const auto& c : cases) {
    char text[32];
    std::strcpy(text, c.typed);
    EXPECT_EQ(typed_value_accepted(text, sizeof text, c.field), c.accepted)
        << c.field.type << " width " << int{c.field.width} << ": " << c.typed;
    EXPECT_STREQ(text, c.typed) << "a number is checked as typed";
  }
}

TEST(TypedValue, TextIsPaddedAwayFromItsJustification) {
  const TypedField left{'T', 6, 0, 'N', 'L'};
  const TypedField right{'T', 6, 0, 'N', 'R'};
  struct TextCase {
    TypedField field;
    const char* typed;
    const char* stored;
  };
  // Two characters in width 6 gain four blanks. A text already at or over the width is left uncut,
  // and type 'C' is not padded at all.
  const TextCase cases[] = {
      {left, "AB", "AB    "},
      {right, "AB", "    AB"},
      {left, "", "      "},
      {left, "ABCDEFG", "ABCDEFG"},
      {TypedField{'C', 6, 0, 'N', 'L'}, "AB", "AB"},
  };
  for (const auto& c : cases) {
    char text[32];
    std::strcpy(text, c.typed);
    EXPECT_TRUE(typed_value_accepted(text, sizeof text, c.field));
    EXPECT_STREQ(text, c.stored) << c.typed;
  }
}

TEST(TypedValue, DatesAreNormalizedWithTodayAndNeverRefused) {
  platform::ScopedFakeDos dos;
  dos.fake.clock = platform::LocalTime{2026, 12, 22, 10, 30, 0};
  const TypedField date{'J', 8, 0, 'N', 'L'};
  struct DateCase {
    const char* typed;
    const char* stored;
  };
  // "1225" takes its year from the clock. "12/25/901" is one character too long and must become no
  // date, not be cut to "12/25/90".
  const DateCase cases[] = {
      {"1225", "12.25.26"},   {".", "12.22.26"},         {"13/01/90", "00/00/00"},
      {"4/1/90", "04.01.90"}, {"12/25/901", "00/00/00"},
  };
  for (const auto& c : cases) {
    char text[16];
    std::strcpy(text, c.typed);
    EXPECT_TRUE(typed_value_accepted(text, sizeof text, date));
    EXPECT_STREQ(text, c.stored) << c.typed;
  }
}

TEST(TypedValue, TodayOfTheFirstCenturyKeepsItsSeparator) {
  platform::ScopedFakeDos dos;
  // The same "1225" gets dots under the 2026 clock and slashes under this one.
  dos.fake.clock = platform::LocalTime{1995, 6, 15, 8, 0, 0};
  char text[16] = "1225";
  EXPECT_TRUE(typed_value_accepted(text, sizeof text, TypedField{'J', 8, 0, 'N', 'L'}));
  EXPECT_STREQ(text, "12/25/95");
}

TEST(TypedValue, ConversionForStorage) {
  struct ConversionCase {
    TypedField field;
    const char* text;
    double real;
    int32_t integer;
  };
  // For 12.34567 with four decimals, 12345670 millionths keep 123456 and drop a 7 first, giving
  // 12.3457. Mode 'T' cuts the magnitude, so "1.239-" gives -1.23.
  const ConversionCase cases[] = {
      {TypedField{'F', 10, 4, 'N', 'L'}, "12.34567", 12.3457, 0},
      {TypedField{'D', 10, 2, 'N', 'L'}, "1.235", 1.24, 0},
      {TypedField{'D', 10, 2, 'T', 'L'}, "1.239-", -1.23, 0},
      {TypedField{'I', 6, 0, 'N', 'L'}, "12-", 0.0, -12},
      {TypedField{'Y', 3, 0, 'N', 'L'}, "255", 0.0, 255},
      {TypedField{'L', 8, 0, 'N', 'L'}, "70000", 0.0, 70000},
      {TypedField{'J', 8, 0, 'N', 'L'}, "01.01.00", 0.0, 36526},
      {TypedField{'J', 8, 0, 'N', 'L'}, "00/00/00", 0.0, 0},
      {TypedField{'T', 8, 0, 'N', 'L'}, "12", 0.0, 0},
  };
  for (const auto& c : cases) {
    TypedValue value;
    // Nonzero presets show that conversion clears the member its type does not use.
    value.real = 99.0;
    value.integer = 99;
    EXPECT_EQ(convert_typed_value(c.text, c.field, &value), 0) << c.text;
    // Exact equality holds because the rounded result is the double nearest the decimal, as the
    // literal is.
    EXPECT_EQ(value.real, c.real) << c.field.type << ": " << c.text;
    EXPECT_EQ(value.integer, c.integer) << c.field.type << ": " << c.text;
  }
  TypedValue value;
  EXPECT_EQ(convert_typed_value("A", TypedField{'D', 8, 2, 'N', 'L'}, &value), kNotANumber);
}

}  // namespace
}  // namespace values
