// The arena's sizes, first fit, merging on the second walk, the largest request after
// a reset, and the fatal end of a double release.
#include "runtime/arena.h"

#include <gtest/gtest.h>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"

namespace runtime {
namespace {

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset(); }
  void TearDown() override { arena_reset(); }
};

TEST_F(ArenaTest, SizesAreRaisedToMultiplesOfSixBehindSixByteHeaders) {
  struct Case {
    uint16_t request;
    uint16_t usable;
  };
  for (Case c : {Case{1, 6}, Case{6, 6}, Case{7, 12}, Case{12, 12}, Case{13, 18}}) {
    arena_reset();
    FarPtr first = arena_alloc(c.request);
    FarPtr second = arena_alloc(1);
    EXPECT_EQ(first, 6u) << c.request;  // data right behind the first header
    EXPECT_EQ(arena_block_size(first), c.usable) << c.request;
    EXPECT_EQ(second, first + c.usable + 6) << c.request;
  }
}

TEST_F(ArenaTest, LargestRequestAfterResetIsEighteenShortOfTheArena) {
  EXPECT_EQ(arena_alloc(static_cast<uint16_t>(kArenaSize - 17)), kNullFar);
  arena_reset();
  FarPtr block = arena_alloc(static_cast<uint16_t>(kArenaSize - 18));
  ASSERT_NE(block, kNullFar);
  EXPECT_EQ(arena_block_size(block), kArenaSize - 18);
  EXPECT_EQ(arena_alloc(1), kNullFar);  // the 6 bytes left are not strictly more room
}

TEST_F(ArenaTest, RequestFittingOnlyAfterTwoReleasedNeighboursSucceedsOnSecondWalk) {
  FarPtr a = arena_alloc(30000);
  FarPtr b = arena_alloc(30000);
  ASSERT_NE(a, kNullFar);
  ASSERT_NE(b, kNullFar);
  FarPtr rest = arena_alloc(static_cast<uint16_t>(kArenaSize - 60000 - 3 * 6 - 6 - 6));
  ASSERT_NE(rest, kNullFar);
  EXPECT_EQ(arena_alloc(30000), kNullFar);  // nothing free is large enough
  arena_free(b);
  arena_free(a);
  // The two released neighbours hold 60 000 bytes and a header between them: a request
  // of 59 994 (room must exceed it) fits only in the two together.
  FarPtr both = arena_alloc(59994);
  EXPECT_EQ(both, a);
  EXPECT_EQ(arena_block_size(rest), kArenaSize - 60000 - 30);
}

TEST_F(ArenaTest, ReleasedBlockReportsSizeZeroAndIsReusedFirstFit) {
  FarPtr a = arena_alloc(100);
  FarPtr b = arena_alloc(100);
  arena_free(a);
  EXPECT_EQ(arena_block_size(a), 0);
  EXPECT_EQ(arena_block_size(b), 102);
  EXPECT_EQ(arena_alloc(50), a);
}

TEST_F(ArenaTest, DoubleReleaseEndsWithAllocationErrorAndTheOffset) {
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
  FarPtr a = arena_alloc(10);
  FarPtr b = arena_alloc(10);
  arena_free(b);
  EXPECT_EQ(platform::exit_status_of([&] { arena_free(b); }), 0) << "a double release must end the process";
  // b is the second block: header at 6 + 12, data at 24 = 0018 hexadecimal.
  EXPECT_EQ(b, a + 18);
  EXPECT_NE(console.fake.output.find("Allocation Error. 0018"), std::string::npos) << console.fake.output;
}

}  // namespace
}  // namespace runtime
