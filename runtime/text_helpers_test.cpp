// The blanks trimmed off stored, blank-padded texts and off typed texts.
#include "runtime/text_helpers.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(TextHelpersTest, TrimmingTakesOnlyBlanksAtTheEndsAndKeepsTheInnerOnes) {
  struct Case {
    std::string_view text, trailing, both;
  };
  const Case cases[] = {
      {"", "", ""},
      {"      ", "", ""},
      {"AUTO", "AUTO", "AUTO"},
      {"    AUTO", "    AUTO", "AUTO"},
      {"MACH    ", "MACH", "MACH"},
      {"  A B  ", "  A B", "A B"},
      {"\tX ", "\tX", "\tX"},  // only the blank is a pad character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_trailing(c.text), c.trailing) << '"' << c.text << '"';
    EXPECT_EQ(trim_blanks(c.text), c.both) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace runtime
