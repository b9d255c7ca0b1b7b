// The guard of the keystroke fuzz: what bytes come to on the station's keyboard (keys
// that read as "Y", keys that can leave a field), and bursts that keep to it.
#include <gtest/gtest.h>

#include <random>

#include "tests/soak/key_bursts.h"

namespace soak {
namespace {

// The first test pins census_of against fixed byte strings. The second then uses census_of itself
// to judge what random_burst builds, so its verdicts on yes and leaving rest on the first.
TEST(KeyBursts, TheCensusSeesEveryWayToTypeYesAndEveryKeyThatLeavesAField) {
  const struct {
    // Converted to std::string at the call, so a case ends at its first zero byte and cannot hold
    // one.
    const char* bytes;
    bool yes;
    int leaving;
    const char* what;
  } cases[] = {
      {"abc 123", false, 0, "printable bytes stay in the field"},
      {"Y", true, 0, "Y"},
      {"y", true, 0, "y, which an upper-case field makes Y"},
      {"\x1b"
       "2",
       true, 1, "Escape and 2 is Alt-2: 0 and 79h, an undefined pair, so 79h is y"},
      {"\x1b[17;2~", true, 1, "Shift-F6: 0 and 59h, Y"},
      {"\x1b[B", false, 1, "cursor down"},
      {"\x1bOB", false, 1, "cursor down in application mode"},
      {"\x1b[[A", false, 1, "F1 of the Linux console"},
      {"\r\n\t", false, 3, "Enter, line feed and Tab"},
      {"\x1b", false, 1, "a lone Escape"},
      {"\xe2\x8c\xa0", false, 1, "the code-page byte F4h, which reads as key code -12"},
      {"\x03\x1a\x08", false, 0, "control-C, control-Z and backspace stay in the field"},
  };
  for (const auto& c : cases) {
    const KeyCensus census = census_of(c.bytes);
    EXPECT_EQ(census.yes, c.yes) << c.what;
    EXPECT_EQ(census.leaving, c.leaving) << c.what;
  }
}

TEST(KeyBursts, ABurstKeepsToItsBudgetAndNeverTypesYesOrASlash) {
  std::mt19937 random(7);
  // The last two break the guard, "Y" outright and Escape with 2 as Alt-2, so random_burst must
  // drop them. The literal is split because "\x1b2" would read as one longer hex escape.
  const std::vector<std::string> answers = {"P\r", "7\r", "Y\r",
                                            "\x1b"
                                            "2\r"};
  for (const int budget : {1, 4}) {
    for (int i = 0; i < 2000; ++i) {
      const Burst burst = random_burst(random, budget, answers);
      // Counted over the whole burst, since pieces harmless alone can join: Escape ending one and
      // "2" starting the next make a yes.
      const KeyCensus census = census_of(burst.bytes);
      ASSERT_FALSE(census.yes) << ::testing::PrintToString(burst.bytes);
      ASSERT_LE(census.leaving, budget) << ::testing::PrintToString(burst.bytes);
      ASSERT_EQ(burst.bytes.find_first_of("/\\"), std::string::npos) << ::testing::PrintToString(burst.bytes);
    }
  }
}

}  // namespace
}  // namespace soak
