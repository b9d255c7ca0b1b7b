// The format engine: every conversion, flag, width and precision rule, the typed
// argument list, and the floating conversion with the examples of the engine's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_names.h"
#include "values/format_engine.h"

namespace values {
namespace {

std::string format(const char* text, std::vector<FmtArg> args = {}) {
  std::string out;
  format_engine([](void* context, char c) { static_cast<std::string*>(context)->push_back(c); }, &out, text,
                FmtArgs(args.data(), args.size()));
  return out;
}

struct Case {
  const char* format;
  std::vector<FmtArg> args;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.format << '"';
}

class FormatCases : public ::testing::TestWithParam<Case> {};

TEST_P(FormatCases, ProducesTheExpectedText) {
  const Case& c = GetParam();
  EXPECT_EQ(format(c.format, c.args), c.expected) << "format \"" << c.format << "\"";
}

const std::string k48(48, ' ');

INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatCases,
    ::testing::Values(
        // Repeat: the fill character width times; "-" and "0" have no effect.
        Case{"%5r", {' '}, "     "}, Case{"%0r", {'x'}, ""}, Case{"%-5r|", {'*'}, "*****|"},
        Case{"%05r", {'='}, "====="}, Case{"%*r", {3, '-'}, "---"}, Case{"%R", {'z'}, ""},
        Case{"%48r%c%4r", {' ', '|', ' '}, k48 + "|    "},
        // Signed decimal: the sign sits directly in front of the digits.
        Case{"%04d", {-5}, "00-5"}, Case{"%-4d|", {-5}, "-5  |"}, Case{"%5d", {42}, "   42"},
        Case{"%-5d|", {42}, "42   |"}, Case{"%05d", {42}, "00042"}, Case{"%d", {0}, "0"},
        // Low 16 bits for %d, 32 for %ld.
        Case{"%d", {70000}, "4464"}, Case{"%d", {40000}, "-25536"}, Case{"%ld", {70000L}, "70000"},
        Case{"%ld", {-70000L}, "-70000"}, Case{"%ld", {0x100000001LL}, "1"}, Case{"%u", {-1}, "65535"},
        Case{"%lu", {-1}, "4294967295"}, Case{"%o", {8}, "10"}, Case{"%x", {255}, "ff"},
        Case{"%x", {-1}, "ffff"}, Case{"%lx", {0xDEADBEEFL}, "deadbeef"}, Case{"%04x", {0x1f}, "001f"},
        // Characters and texts, cut to the precision.
        Case{"%c", {'A'}, "A"}, Case{"%3c", {'A'}, "  A"}, Case{"%.3s", {"abcdef"}, "abc"},
        Case{"%5.3s", {"abcdef"}, "  abc"}, Case{"%-6s|", {"ab"}, "ab    |"}, Case{"%.2d", {12345}, "12"},
        Case{"%-25.25s|", {"short"}, "short                    |"},
        Case{"%-25.25s|", {"a text that is far longer than the field"}, "a text that is far longer|"},
        Case{"%.0s|", {"abc"}, "|"}, Case{"%.*s", {2, "abc"}, "ab"},
        Case{"%-*.*s|", {4, 4, "abcdefg"}, "abcd|"},
        // Any other character is output as itself and takes no argument.
        Case{"%%", {}, "%"}, Case{"%X%d", {7}, "X7"}, Case{"100%%", {}, "100%"}, Case{"%5%", {}, "    %"},
        // A width from "*" is a signed 16-bit argument; a negative one pads nothing.
        Case{"%*d", {-3, 7}, "7"}, Case{"%*d", {4, 7}, "   7"},
        // One argument per conversion, in order, whatever its size on the old machine.
        Case{"%d %ld %f %s", {1, 2L, 1.5, "x"}, "1 2 1.500000 x"},
        // No argument left: 0 or an empty text.
        Case{"[%d][%s][%f]", {}, "[0][][0.000000]"},
        // The wrong kind converts what it gets.
        Case{"%d", {"42"}, "42"}, Case{"%s", {17}, "17"}, Case{"%d", {3.9}, "3"}, Case{"%f", {2}, "2.000000"},
        Case{"%s", {static_cast<const char*>(nullptr)}, ""},
        // A format that ends inside a conversion ends there.
        Case{"abc%", {}, "abc"}, Case{"abc%-5", {}, "abc"}, Case{"abc%.*", {3}, "abc"}),
    [](const auto& case_info) {
      return test_support::numbered_name(case_info.index, case_info.param.format);
    });

// "%c" with no argument left produces the character 0.
TEST(FormatEngine, CharacterAndRepeatWithoutArgumentUseTheZeroCharacter) {
  EXPECT_EQ(format("[%c]"), std::string("[\0]", 3));
  EXPECT_EQ(format("[%3r]"), std::string("[\0\0\0]", 5));
}

TEST(FormatEngine, PrecisionDefaultsTo255ForTexts) {
  std::string long_text(300, 'a');
  EXPECT_EQ(format("%s", {long_text.c_str()}).size(), 255u);
}

TEST(FormatEngine, CountsTheCharactersProduced) {
  std::string out;
  std::vector<FmtArg> args{3, 'x', -5};
  int16_t count =
      format_engine([](void* context, char c) { static_cast<std::string*>(context)->push_back(c); }, &out,
                    "ab%*r%04d", FmtArgs(args.data(), args.size()));
  EXPECT_EQ(out, "abxxx00-5");
  EXPECT_EQ(count, 9);
}

TEST(FormatText, TerminatesAndCutsToTheBuffer) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(format_text(buffer, sizeof buffer, "%s-%d", {"ab", 12}), 5);
  EXPECT_STREQ(buffer, "ab-12");
  EXPECT_EQ(format_text(buffer, 4, "abcdef"), 3);
  EXPECT_STREQ(buffer, "abc");
}

struct FloatCase {
  const char* format;
  double value;
  std::string expected;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
  *os << '"' << c.format << "\" of " << c.value;
}

class FloatCases : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatCases, ProducesTheExpectedText) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(format(c.format, {c.value}), c.expected) << c.format << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    FloatingConversion, FloatCases,
    ::testing::Values(FloatCase{"%f", 1234.5678, "1234.567800"}, FloatCase{"%e", 1234.5678, "1.234568e+03"},
                      FloatCase{"%g", 1234.5678, "1234.57"}, FloatCase{"%g", 0.0001234, "0.000123400"},
                      FloatCase{"%g", 0.00001234, "1.23400e-05"}, FloatCase{"%.2e", 1.5, "1.50e+00"},
                      // Sign; a negative zero has none.
                      FloatCase{"%.1f", -2.5, "-2.5"}, FloatCase{"%f", -0.0, "0.000000"},
                      // Zero: no exponent scaling, the rounding term does not reach a digit.
                      FloatCase{"%f", 0.0, "0.000000"}, FloatCase{"%e", 0.0, "0.000000e+00"},
                      FloatCase{"%g", 0.0, "0.00000"},
                      // Rounding that reaches 10 adds a digit (style f) or raises the exponent (style e).
                      FloatCase{"%.2f", 9.9999, "10.00"}, FloatCase{"%.1e", 9.99, "1.0e+01"},
                      // Below 1: "0.", zeros for the exponent, then the digits; no digits when k <= 0.
                      FloatCase{"%.2f", 0.005, "0.01"}, FloatCase{"%.2f", 0.0001, "0.00"},
                      FloatCase{"%.3f", 0.25, "0.250"}, FloatCase{"%.2g", 0.5, "0.50"},
                      // Precision 0: no point after the last digit.
                      FloatCase{"%.0f", 123.456, "123"}, FloatCase{"%.0e", 5.0, "5e+00"},
                      // Style g takes style e from an exponent equal to the precision on.
                      FloatCase{"%g", 123456.0, "123456"}, FloatCase{"%g", 1000000.0, "1.00000e+06"},
                      FloatCase{"%g", 1234567.0, "1.23457e+06"}, FloatCase{"%.2g", 150.0, "1.5e+02"},
                      // Three-digit exponents; digits from the 17th on are zeros.
                      FloatCase{"%e", 1e100, "1.000000e+100"}, FloatCase{"%e", 5e-5, "5.000000e-05"},
                      FloatCase{"%.19e", 1.0, "1.0000000000000000000e+00"},
                      // The result is not cut by the precision, and width still applies.
                      FloatCase{"%10.2f", 3.14159, "      3.14"}, FloatCase{"%-8.1f|", 2.5, "2.5     |"},
                      FloatCase{"%.4lf", 1234.5, "1234.5000"}),
    [](const auto& case_info) {
      return test_support::numbered_name(case_info.index, case_info.param.format);
    });

TEST(FloatingConversion, NonFiniteValuesGiveAShortTextInsteadOfScalingForEver) {
  EXPECT_EQ(format("%f", {std::numeric_limits<double>::infinity()}), "inf");
  EXPECT_EQ(format("%e", {-std::numeric_limits<double>::infinity()}), "-inf");
  EXPECT_EQ(format("%g", {std::nan("")}), "nan");
}

TEST(FloatingConversion, ExtremeMagnitudesStayBounded) {
  EXPECT_EQ(format("%.2e", {1.7e308}), "1.70e+308");
  EXPECT_EQ(format("%.2e", {4.9e-324}), "4.94e-324");
  EXPECT_EQ(format("%.3f", {std::numeric_limits<double>::denorm_min()}), "0.000");
}

}  // namespace
}  // namespace values
