// Rounding on the "%30.6lf" text: increment, carry through the point and into the sign
// and the blanks, and the cut after the kept decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <random>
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
      {"1.235000", 2, 'N', "1.24"},      {"-1.235000", 2, 'N', "-1.24"},
      {"1.234999", 2, 'N', "1.23"},      {"0.994999", 2, 'N', "0.99"},
      {"9.999000", 2, 'N', "10.00"},     {"-9.999000", 2, 'N', "-10.00"},
      {"999.995000", 2, 'N', "1000.00"}, {"2.500000", 0, 'N', "3."},
      {"0.004000", 2, 'N', "0.00"},      {"-0.004000", 2, 'N', "-0.00"},
      {"-0.005000", 2, 'N', "-0.01"},    {"1.230100", 2, 'U', "1.23"},
      {"1.231000", 2, 'U', "1.24"},      {"0.900000", 0, 'U', "1."},
      {"-9.910000", 1, 'U', "-10.0"},    {"1.239999", 2, 'T', "1.23"},
      {"1.239999", 2, 'X', "1.23"},      {"1.235000", 0x82, 'N', "1.24"},  // bit 7 is no part of the count
      {"1.234567", 6, 'N', "1.234567"},  {"1.234567", 9, 'N', "1.234567"},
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
  const double values[] = {0.0,      -0.0,          1234.5678,  -1234.56785,   0.00005, -0.00005,
                           0.999995, 123456789.125, 1e15 + 0.5, 9.87654321e16, 1e20,    -1e20,
                           9.99e20,  1e21,          -1e21,      5e-7,          1e-300,  12345678.9999,
                           2.675,    1.005,         -2.5,       0.125};
  for (const double value : values) {
    for (const char mode : {'N', 'U', 'T'}) {
      for (const uint8_t decimals : {uint8_t{0}, uint8_t{2}, uint8_t{4}, uint8_t{6}}) {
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
        // The same bits, not only an equal value: the sign of a zero counts too.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&rounded, &expected, sizeof rounded), 0)
            << value << " to " << int{decimals} << " in " << mode << ": " << rounded << " against "
            << expected;
      }
    }
  }
}

// round_decimal takes a shorter way than the text for most values; on random values of
// every kind the system rounds (amounts of a few decimals and their neighbours, values
// a hair from half-way, whole numbers, values spread over every magnitude up to where
// the text no longer holds them, both signs, zeros) it gives bit for bit what the text
// gives, in every mode and for every count of decimals. ZPAY_ROUNDING_VALUES sets how
// many values (by hand: 10000000; the default keeps the test short).
TEST(RoundDecimal, ShortWayGivesWhatTheTextGivesOnRandomValues) {
  const char* asked = std::getenv("ZPAY_ROUNDING_VALUES");
  const long count = asked != nullptr ? std::atol(asked) : 300000;
  std::mt19937_64 random(20270103);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto draw = [&]() -> double {
    const double sign = random() % 2 == 0 ? 1.0 : -1.0;
    switch (kind(random)) {
      case 0: {  // an amount of up to 4 decimals, as stored in records
        const double scale = std::pow(10.0, static_cast<double>(random() % 5));
        return sign * static_cast<double>(random() % 2000000000) / scale;
      }
      case 1: {  // such an amount off by a few units in the last place
        const double amount =
            static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<double>(random() % 7));
        double near = amount;
        for (int steps = static_cast<int>(random() % 7) - 3; steps != 0; steps += steps > 0 ? -1 : 1) {
          near = std::nextafter(near, steps > 0 ? INFINITY : -INFINITY);
        }
        return sign * near;
      }
      case 2: {  // a hair from half-way between millionths, or between kept digits
        const double base = static_cast<double>(random() % 100000000000ull) + 0.5;
        const double hair = (unit(random) - 0.5) * 1e-3;
        return sign * (base + hair) / std::pow(10.0, static_cast<double>(random() % 7));
      }
      case 3:  // any magnitude, up to where the text no longer holds the value
        return sign * std::pow(10.0, unit(random) * 30.0 - 9.0);
      case 4:  // whole numbers and zeros
        return random() % 16 == 0 ? sign * 0.0 : sign * static_cast<double>(random() % 100000000000ull);
      default: {  // any bits of a finite double
        double value;
        const uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : sign;
      }
    }
  };
  const char modes[] = {'N', 'U', 'T', 'X'};
  long mismatches = 0;
  for (long i = 0; i < count; ++i) {
    const double value = draw();
    const auto decimals = static_cast<uint8_t>(random() % 10 | (random() % 8 == 0 ? 0x80 : 0));
    const char mode = modes[random() % 4];
    double short_way = value;
    double by_text = value;
    round_decimal(&short_way, decimals, mode);
    round_decimal_by_text(&by_text, decimals, mode);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits, a zero's sign too
    if (std::memcmp(&short_way, &by_text, sizeof short_way) != 0 && ++mismatches <= 10) {
      ADD_FAILURE() << std::setprecision(17) << value << " to " << int{decimals} << " in " << mode << ": "
                    << short_way << " against the text's " << by_text;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << count << " values";
}

}  // namespace
}  // namespace values
