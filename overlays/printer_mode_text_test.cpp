// Printer mode strings on the setup screen: control characters, bytes from 80h up, and
// "^" and "\" themselves in their visible form, both typed forms read back, and the
// texts that are refused.
#include "overlays/printer_mode_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace station_setup {
namespace {

// Checks the two conversions of printer mode strings against each other and against fixed texts.
// The parameterized suite turns stored bytes into their visible form and that form back into the
// same bytes. The separate tests cover what a round trip cannot reach: typed forms that are read
// but not shown, and typed texts that must give nullopt.
constexpr size_t kCapacity = 15;  // a mode string of the printer record with its terminator

struct ModeCase {
  const char* name;
  std::string bytes;
  std::string shown;
};
// GoogleTest finds this by the parameter's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class VisibleModeText : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VisibleModeText, ShowsAndReadsBack) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(visible_mode_text(c.bytes), c.shown);
  EXPECT_EQ(mode_text_bytes(c.shown, kCapacity), c.bytes);
}

// "\x1b" and "E" are separate literals because a hexadecimal escape takes in every hexadecimal
// digit that follows; "\x1bW1" needs no split, as W is none. The case names become part of the
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Strings, VisibleModeText,
    ::testing::Values(ModeCase{"CompressedOn", "\x0F", "^O"}, ModeCase{"CompressedOff", "\x12", "^R"},
                      ModeCase{"EscapeSequence",
                               "\x1b"
                               "E",
                               "^[E"},
                      ModeCase{"EscapeAndDigit", "\x1bW1", "^[W1"}, ModeCase{"Rubout", "\x7f", "^?"},
                      ModeCase{"HighByte", "\xC4\x01", "\\xC4^A"},
                      ModeCase{"CaretAndBackslash", "a^b\\c", "a\\^b\\\\c"},
                      ModeCase{"Plain", "PLAIN 10", "PLAIN 10"}, ModeCase{"Empty", "", ""}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ModeTextBytes, ReadsTheHexadecimalAndTheLowerCaseForms) {
  EXPECT_EQ(mode_text_bytes("\\x0f\\X12", kCapacity), std::string("\x0F\x12"));
  EXPECT_EQ(mode_text_bytes("^o^[e", kCapacity), std::string("\x0F\x1b"
                                                             "e"));
}

TEST(ModeTextBytes, RefusesBrokenEscapesTheZeroByteAndTooLongAString) {
  // The last two texts are complete escapes, refused because they stand for the byte 0.
  for (const char* typed : {"^", "\\", "\\x1", "\\xG0", "\\q", "^1", "^@", "\\x00"}) {
    EXPECT_EQ(mode_text_bytes(typed, kCapacity), std::nullopt) << typed;
  }
  EXPECT_EQ(mode_text_bytes(std::string(14, 'a'), kCapacity), std::string(14, 'a'));
  EXPECT_EQ(mode_text_bytes(std::string(15, 'a'), kCapacity), std::nullopt) << "no room for the terminator";
  std::string fifteen_controls;
  for (int i = 0; i < 15; ++i) fifteen_controls += "^O";
  EXPECT_EQ(mode_text_bytes(fifteen_controls, kCapacity), std::nullopt) << "fifteen bytes, shown in thirty";
}

}  // namespace
}  // namespace station_setup
