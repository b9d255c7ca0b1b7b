// Rounding of doubles through their "%30.6lf" text, and the display formats of amounts
// and integers with their trailing sign position.
#include "values/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "values/round_decimal.h"

namespace values {
namespace {

// Each mode is pinned by neighbouring cases: 'U' leaves 1.2301 at 1.23 but raises 1.2311 to 1.24,
// 'T' drops the excess digits, and 'N' takes a half away from zero for both signs.
TEST(RoundDecimal, OnTheDecimalText) {
  struct Case {
    double value;
    uint8_t decimals;
    char mode;
    double rounded;
  };
  const Case cases[] = {
      {1.235, 2, 'N', 1.24},
      {-1.235, 2, 'N', -1.24},
      {1.2301, 2, 'U', 1.23},
      {1.2311, 2, 'U', 1.24},
      {9.999, 2, 'N', 10.00},
      // The binary value of 2.675 lies below it; its six-decimal text does not.
      {2.675, 2, 'N', 2.68},
      {1.999, 2, 'T', 1.99},
      {-1.999, 2, 'T', -1.99},
      {2.5, 0, 'N', 3.0},
      {12.34567, 4, 'N', 12.3457},
      {12.3456789, 6, 'N', 12.345679},
      {0.0, 2, 'N', 0.0},
  };
  for (const auto& c : cases) {
    double value = c.value;
    round_decimal(&value, c.decimals, c.mode);
    // Exact equality is intended: the rounded double must be the same one the compiler reads from
    // the short literal.
    EXPECT_EQ(value, c.rounded) << c.value << " to " << int{c.decimals} << " in " << c.mode;
  }
}

TEST(RoundDecimal, ValuesBeyondTheTextAreLeftAlone) {
  const double values[] = {1e22, -1e22, 1e300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const double original : values) {
    double value = original;
    round_decimal(&value, 2, 'N');
    EXPECT_EQ(value, original);
  }
  double value = std::numeric_limits<double>::quiet_NaN();
  round_decimal(&value, 2, 'N');
  // NaN compares unequal to itself, so it cannot join the equality loop above.
  EXPECT_TRUE(std::isnan(value));
}

// The sign is chosen after rounding, so -0.004 shows a blank while -0.005 shows "0.01-". For
// -12.345 in width 9, the magnitude 12.35 fills eight positions and "-" takes the ninth. In 0x82,
// bit 7 removes the sign position and the rest gives 2 decimals.
TEST(FormatAmount, SignPositionAndRounding) {
  struct Case {
    double value;
    uint8_t width;
    uint8_t decimals;
    char mode;
    const char* text;
  };
  const Case cases[] = {
      {-12.345, 9, 2, 'N', "   12.35-"},
      {12.345, 9, 2, 'N', "   12.35 "},
      {-0.004, 9, 2, 'N', "    0.00 "},
      {-0.005, 9, 2, 'N', "    0.01-"},
      {1.999, 7, 2, 'T', "  1.99 "},
      {2.5, 4, 0, 'N', "  3 "},
      {1234.5678, 15, 4, 'N', "     1234.5678 "},
      {-1234.5678, 15, 4, 'N', "     1234.5678-"},
      // Without a sign position the digits take the whole width and keep their sign.
      {12.345, 6, 0x82, 'N', " 12.35"},
      {-12.345, 7, 0x82, 'N', " -12.35"},
      // A value wider than its field keeps its digits.
      {123456.78, 6, 2, 'N', "123456.78 "},
  };
  for (const auto& c : cases) {
    char text[32];
    format_amount(c.value, text, sizeof text, c.width, c.decimals, c.mode);
    EXPECT_STREQ(text, c.text) << c.value << " width " << int{c.width};
  }
}

// With a sign position, width 6 leaves five digits, so 42 gives "00042" and a blank. Without one,
// the "-" comes on top of the padded width: -5 in width 4 takes five characters.
TEST(FormatInteger, ZeroPaddedWithTrailingSign) {
  struct Case {
    int32_t value;
    uint8_t width;
    uint8_t flags;
    const char* text;
  };
  const Case int_cases[] = {
      {-5, 4, 0, "005-"},      {-32768, 6, 0, "32768-"}, {42, 6, 0, "00042 "},  {0, 3, 0, "00 "},
      {32767, 6, 0, "32767 "}, {12345, 4, 0, "12345 "},  {42, 4, 0x80, "0042"}, {-5, 4, 0x80, "-0005"},
  };
  for (const auto& c : int_cases) {
    char text[32];
    format_int(static_cast<int16_t>(c.value), text, sizeof text, c.width, c.flags);
    EXPECT_STREQ(text, c.text) << c.value << " width " << int{c.width};
  }
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // before the minus is applied.
  const Case long_cases[] = {
      {-2147483647 - 1, 12, 0, "02147483648-"},
      {123456, 8, 0, "0123456 "},
      {-7, 1, 0, "7-"},
      {70000, 5, 0x80, "70000"},
  };
  for (const auto& c : long_cases) {
    char text[32];
    format_long(c.value, text, sizeof text, c.width, c.flags);
    EXPECT_STREQ(text, c.text) << c.value << " width " << int{c.width};
  }
}

// The full text would be "0123456 "; four bytes hold three characters and the terminator, so the
// sign position is lost along with the last digits.
TEST(FormatInteger, TextIsCutToTheBuffer) {
  char text[4];
  format_long(123456, text, sizeof text, 8, 0);
  EXPECT_STREQ(text, "012");
}

}  // namespace
}  // namespace values
