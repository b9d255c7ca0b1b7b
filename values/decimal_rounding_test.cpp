// Rounding on the "%30.6lf" text: increment, carry through the point and into the sign
// and the blanks, and the cut after the kept decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}  // namespace
}  // namespace values
