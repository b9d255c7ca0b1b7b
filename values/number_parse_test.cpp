// Typed numbers by data type, and the range check.
#include "values/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "values/value_types.h"

namespace values {
namespace {

// Reading stops at the first character that cannot continue the number: "1,000" gives 1 and "0x10"
// gives 0. Blank texts and a lone "-" or "." count as zero, not as errors.
TEST(ParseNumber, DoublesFromTypedText) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12-", -12.0}, {"  .5", 0.5},   {"1,000", 1.0},     {"", 0.0},      {"   ", 0.0}, {"-3.25", -3.25},
      {"+7", 7.0},    {" 42  ", 42.0}, {"12.5-  ", -12.5}, {"-", 0.0},     {"0.1", 0.1}, {"1e3", 1000.0},
      {"2.5e", 2.5},  {".", 0.0},      {"0x10", 0.0},      {"-  5", -5.0},
  };
  for (const auto& c : cases) {
    for (const char type : {kTypeDouble, kTypeAmount}) {
      // The starting value matches no expected result, so a call that returns 0 without writing is
      // noticed.
      double value = 99.0;
      EXPECT_EQ(parse_number(c.text, &value, type), 0) << c.text;
      EXPECT_EQ(value, c.value) << '"' << c.text << "\" as " << type;
    }
  }
}

// The fraction is dropped toward zero before the value wraps: 70000 - 65536 = 4464, and 3000000000
// - 4294967296 = -1294967296. 1e300 is a multiple of 2 to the 32nd, so its low bits are zero; the
// infinite 1e999 is also expected to give 0.
TEST(ParseNumber, IntegerPartsKeepTheirLowBits) {
  struct Case {
    const char* text;
    int16_t integer;
    int32_t long_integer;
  };
  const Case cases[] = {
      {"12.7", 12, 12},
      {"-12.7", -12, -12},
      {"12-", -12, -12},
      {"32767", 32767, 32767},
      {"-32768", -32768, -32768},
      {"32768", -32768, 32768},
      {"70000", 4464, 70000},
      {"3000000000", 24064, -1294967296},
      {"1e300", 0, 0},
      {"1e999", 0, 0},
  };
  for (const auto& c : cases) {
    int16_t integer = 99;
    int32_t long_integer = 99;
    EXPECT_EQ(parse_number(c.text, &integer, kTypeInteger), 0);
    EXPECT_EQ(parse_number(c.text, &long_integer, kTypeLong), 0);
    EXPECT_EQ(integer, c.integer) << c.text;
    EXPECT_EQ(long_integer, c.long_integer) << c.text;
  }
}

TEST(ParseNumber, NotANumberLeavesTheValueAlone) {
  // "nan" and "inf" matter here because strtod would accept both words as numbers.
  const char* texts[] = {"A1", "  x", "*5", "nan", "inf"};
  for (const char* text : texts) {
    double value = 99.0;
    EXPECT_EQ(parse_number(text, &value, kTypeDouble), kNotANumber) << text;
    EXPECT_EQ(value, 99.0) << text;
  }
  double value = 99.0;
  // The text is valid in these two calls, so the error comes from the type alone.
  EXPECT_EQ(parse_number("12", &value, kTypeText), kNotANumber);
  EXPECT_EQ(parse_number("12", &value, 'Y'), kNotANumber);
  EXPECT_EQ(value, 99.0);
}

TEST(ParseNumber, OutOfRangeTextsReadAsInfinityOrZero) {
  double value = 0.0;
  EXPECT_EQ(parse_number("1e999", &value, kTypeDouble), 0);
  EXPECT_TRUE(std::isinf(value) && value > 0);
  EXPECT_EQ(parse_number("-1e999", &value, kTypeDouble), 0);
  EXPECT_TRUE(std::isinf(value) && value < 0);
  EXPECT_EQ(parse_number("0.0001e-400", &value, kTypeDouble), 0);
  EXPECT_EQ(value, 0.0);
  // The exponent counts together with the digits: 0.0001e400 is 1e396, still beyond the largest
  // double of about 1.8e308.
  EXPECT_EQ(parse_number("0.0001e400", &value, kTypeDouble), 0);
  EXPECT_TRUE(std::isinf(value));
}

// Both bounds are inclusive, and a trailing "-" is honoured, so "214748.36-" equals the low bound
// and passes. An empty value reads as 0 and fits the range 0 to 0. "1e999" is a number, but as
// infinity it lies above the high bound.
TEST(CheckRange, BoundsAsDoubles) {
  struct Case {
    const char* low;
    const char* value;
    const char* high;
    int16_t result;
  };
  const Case cases[] = {
      {"-214748.36", "214748.36", "214748.36", 0},
      {"-214748.36", "214748.37", "214748.36", 1},
      {"-214748.36", "-214748.36", "214748.36", 0},
      {"-214748.36", "214748.36-", "214748.36", 0},
      {"-214748.36", "214748.37-", "214748.36", 1},
      {"1", "0.5", "2", 1},
      {"0", "", "0", 0},
      {"0", "A", "9", 1},
      {"x", "1", "9", 1},
      {"0", "1", "x", 1},
      {"-999.99", "1e999", "999.99", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_range(c.low, c.value, c.high), c.result)
        << c.low << " <= " << c.value << " <= " << c.high;
  }
}

}  // namespace
}  // namespace values
