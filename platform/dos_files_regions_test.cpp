// The ranges a handle holds locked merge and split as the kernel's locks of one open
// file description do, so that "held" never claims a byte the kernel has released.
#include "platform/dos_files_regions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

using Range = std::pair<int64_t, int64_t>;  // offset, length

TEST(HeldRegions, LocksMergeAndUnlocksCutExactlyTheirBytes) {
  struct Case {
    const char* what;
    std::vector<Range> locks;
    std::vector<Range> unlocks;
    std::vector<Range> held;      // each wholly held afterwards
    std::vector<Range> not_held;  // no byte of each held afterwards
  } cases[] = {
      {"adjoining locks make one range", {{0, 10}, {10, 10}}, {}, {{0, 20}, {5, 10}}, {{20, 1}}},
      {"overlapping locks make one range", {{0, 10}, {5, 10}}, {}, {{0, 15}}, {{15, 5}}},
      {"a gap stays a gap", {{0, 10}, {20, 10}}, {}, {{0, 10}, {20, 10}}, {{10, 10}}},
      {"an unlock inside a range splits it", {{0, 30}}, {{10, 10}}, {{0, 10}, {20, 10}}, {{10, 10}}},
      {"an unlock over two ranges trims both", {{0, 10}, {20, 10}}, {{5, 20}}, {{0, 5}, {25, 5}}, {{5, 20}}},
      {"the second half of a split is released by its own unlock",
       {{0, 30}},
       {{10, 10}, {20, 10}},
       {{0, 10}},
       {{10, 20}}},
      {"an unlock of bytes never locked changes nothing", {{0, 10}}, {{40, 10}}, {{0, 10}}, {{40, 10}}},
      {"a zero length locks nothing", {{0, 0}}, {}, {}, {{0, 1}}},
  };
  for (const Case& c : cases) {
    HeldRegions regions;
    for (const auto& [offset, length] : c.locks) regions.add(offset, length);
    for (const auto& [offset, length] : c.unlocks) regions.remove(offset, length);
    for (const auto& [offset, length] : c.held) {
      EXPECT_TRUE(regions.covers(offset, length)) << c.what << ": " << offset << "+" << length;
    }
    for (const auto& [offset, length] : c.not_held) {
      EXPECT_FALSE(regions.touches(offset, length)) << c.what << ": " << offset << "+" << length;
    }
  }
}

TEST(HeldRegions, ARangeThatCrossesAGapIsNotCovered) {
  HeldRegions regions;
  regions.add(0, 10);
  regions.add(11, 10);
  EXPECT_FALSE(regions.covers(5, 10));
  EXPECT_TRUE(regions.touches(10, 2));
  EXPECT_FALSE(regions.touches(10, 1));
}

}  // namespace
}  // namespace platform
