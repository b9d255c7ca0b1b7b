// Rounding on the "%30.6lf" text: increment, carry through the point and into the sign
// and the blanks, and the cut after the kept decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console/screen_output.h"
#include "values/decimal_reader.h"
#include "values/round_decimal.h"

namespace values {
namespace {

// A value's text as "%30.6lf" lays it out: right-aligned in 30 characters.
std::string thirty_wide(const std::string& digits) {
  return std::string(kRoundingTextWidth - digits.size(), ' ') + digits;
}

TEST(RoundDecimalText, IncrementCarryAndCut) {
  struct Case {
    const char* text;
    uint8_t decimals;
    char mode;
    const char* rounded;
  };
  const Case cases[] = {
      {"1.235000", 2, 'N', "1.24"},
      {"-1.235000", 2, 'N', "-1.24"},
      {"1.234999", 2, 'N', "1.23"},
      {"0.994999", 2, 'N', "0.99"},
      {"9.999000", 2, 'N', "10.00"},
      {"-9.999000", 2, 'N', "-10.00"},
      {"999.995000", 2, 'N', "1000.00"},
      {"2.500000", 0, 'N', "3."},
      {"0.004000", 2, 'N', "0.00"},
      {"-0.004000", 2, 'N', "-0.00"},
      {"-0.005000", 2, 'N', "-0.01"},
      {"1.230100", 2, 'U', "1.23"},
      {"1.231000", 2, 'U', "1.24"},
      {"0.900000", 0, 'U', "1."},
      {"-9.910000", 1, 'U', "-10.0"},
      {"1.239999", 2, 'T', "1.23"},
      {"1.239999", 2, 'X', "1.23"},
      {"1.235000", 0x82, 'N', "1.24"},  // bit 7 is no part of the count
      {"1.234567", 6, 'N', "1.234567"},
      {"1.234567", 9, 'N', "1.234567"},
  };
  for (const auto& c : cases) {
    std::string text = thirty_wide(c.text);
    round_decimal_text(text.data(), c.decimals, c.mode);
    const std::string rounded = text.c_str();
    const int kept = std::min(c.decimals & 0x0F, kRoundingTextDecimals);
    EXPECT_EQ(rounded.size(), static_cast<size_t>(kRoundingPointAt + 1 + kept)) << c.text;
    EXPECT_EQ(rounded.substr(rounded.find_first_not_of(' ')), c.rounded)
        << c.text << " to " << int{c.decimals} << " in " << c.mode;
  }
}

// The rounding of a double works on the text "%30.6lf" gives through the format engine;
// each value is rounded here both ways, through that text and through round_decimal.
TEST(RoundDecimal, RoundsTheTextTheFormatEngineGivesForTheValue) {
  const double values[] = {0.0,      -0.0,        1234.5678,     -1234.56785, 0.00005,   -0.00005,
                           0.999995, 123456789.125, 1e15 + 0.5,  9.87654321e16, 1e20,    -1e20,
                           9.99e20,  1e21,        -1e21,         5e-7,        1e-300,    12345678.9999,
                           2.675,    1.005,       -2.5,          0.125};
  for (const double value : values) {
    for (const char mode : {'N', 'U', 'T'}) {
      for (const uint8_t decimals : {0, 2, 4, 6}) {
        double expected = value;
        char text[kRoundingTextWidth + 2];
        console::format_text(text, sizeof text, kRoundingFormat, {value});
        if (std::strlen(text) == static_cast<size_t>(kRoundingTextWidth) && text[0] == ' ' &&
            text[kRoundingPointAt] == '.') {
          round_decimal_text(text, decimals, mode);
          expected = read_decimal(text);
        }
        double rounded = value;
        round_decimal(&rounded, decimals, mode);
        EXPECT_EQ(std::memcmp(&rounded, &expected, sizeof rounded), 0)
            << value << " to " << int{decimals} << " in " << mode << ": " << rounded << " against " << expected;
      }
    }
  }
}

}  // namespace
}  // namespace values
