// Read key: the look-ahead byte (a key check does not consume; 0 is kept as FF),
// signed results of consumed keys, the echo, and extended keys waiting and read whole.
#include <gtest/gtest.h>

#include "console/console_fixture.h"

namespace console {
namespace {

using KeyInput = ConsoleTest;

TEST_F(KeyInput, KeyCheckReadsAheadWithoutConsuming) {
  EXPECT_EQ(read_key(-1), 0) << "no key waiting";
  console.fake.type("A");
  EXPECT_EQ(read_key(-1), 'A');
  EXPECT_TRUE(console.fake.keys.empty()) << "the key moved into the look-ahead";
  EXPECT_EQ(read_key(-1), 'A');
  EXPECT_EQ(read_key(0), 'A');
  EXPECT_EQ(read_key(-1), 0);
}

TEST_F(KeyInput, ZeroKeyIsKeptAsFFAndReturnedAsZero) {
  console.fake.keys = {0, 0x48};
  EXPECT_EQ(read_key(-1), 0);
  EXPECT_EQ(console.fake.keys.size(), 1u);
  EXPECT_EQ(read_key(0), 0);
  EXPECT_EQ(read_key(0), 0x48) << "the look-ahead was emptied by the zero key";
}

// An extended key is waiting although its key check reads 0; read whole, its scan code
// never comes back as a key of its own.
TEST_F(KeyInput, ExtendedKeysAreSeenWaitingAndReadWhole) {
  console.fake.keys = {0, 0x51, 'Q', 0, 0x47};
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(read_key(-1), 0) << "the key check cannot tell it from no key";
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(read_whole_key(), 0);
  EXPECT_EQ(read_whole_key(), 'Q');
  discard_waiting_keys();
  EXPECT_FALSE(key_waiting());
  EXPECT_TRUE(console.fake.keys.empty());
}

TEST_F(KeyInput, ConsumedKeysAreSignedEightBitAndChecksUnsigned) {
  console.fake.keys = {0xC4, 0xC4};
  EXPECT_EQ(read_key(0), -60);
  EXPECT_EQ(read_key(-1), 196);
  EXPECT_EQ(read_key(0), -60);
}

TEST_F(KeyInput, EchoGoesOutAtOnce) {
  print_text("");
  console.fake.type("q");
  EXPECT_EQ(read_key(1), 'q');
  EXPECT_EQ(console.fake.output, "q");
}

TEST_F(KeyInput, PendingStreamOutputIsFlushedBeforeWaiting) {
  put_char('>');
  console.fake.type("k");
  read_key(0);
  EXPECT_EQ(console.fake.output, ">");
}

TEST_F(KeyInput, DirectModePlacesTheHardwareCursorAtTheLogicalCursor) {
  use_pc_screen();
  print_at(4, 10, 0, "abc");
  platform::bios_set_cursor(0, 0);
  console.fake.type("k");
  read_key(0);
  EXPECT_EQ(platform::bios_cursor().row, 4);
  EXPECT_EQ(platform::bios_cursor().column, 13);
}

}  // namespace
}  // namespace console
