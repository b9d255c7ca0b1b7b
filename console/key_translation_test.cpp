// Translated keys: the empty table, extended PC keys defined and undefined, one-byte
// definitions, terminal sequences, and the replay of a sequence that diverges.
#include <gtest/gtest.h>

#include <vector>

#include "console/console_fixture.h"

namespace console {
namespace {

class KeyTranslation : public ConsoleTest {
 protected:
  std::vector<int16_t> translate(const std::string& typed, size_t count) {
    console.fake.type(typed);
    std::vector<int16_t> keys;
    for (size_t i = 0; i < count; ++i) keys.push_back(translated_key());
    return keys;
  }

  static void use_terminal_key_definitions() {
    namespace station = console::station;
    put_station_text(station::key_sequence(0), "\x1b[A");
    put_station_text(station::key_sequence(1), "\x1b[B");
    put_station_text(station::key_sequence(4), "\x1bOP");
    put_station_text(station::key_sequence(14), "\x7f");
    put_station_text(station::key_sequence(15), "\x1b");
  }
};

TEST_F(KeyTranslation, EmptyTableReturnsEveryKeyAsReadAndAnExtendedKeyAsZero) {
  EXPECT_EQ(translate(std::string("\x1b[A\0H\x08q", 7), 6), (std::vector<int16_t>{27, '[', 'A', 0, 8, 'q'}));
}

// An extended key the station does not define is one key: Home, End, Page Up, Page
// Down and Insert their own codes, any other key 0 alone. Its scan code is never a
// typed letter (they would type G, O, I, Q, R and D).
TEST_F(KeyTranslation, ExtendedPairsDefinedAndUndefined) {
  use_pc_key_definitions();
  console::station_record()[console::station::key_sequence(5)] = 0;  // function key 2 undefined
  EXPECT_EQ(translate(std::string("\0H\0;\0S\0\x3Cq", 9), 5),
            (std::vector<int16_t>{kKeyUp, kKeyF1, kKeyDelete, 0, 'q'}));
  EXPECT_EQ(translate(std::string("\0G\0O\0I\0Q\0R\0Dz", 13), 7),
            (std::vector<int16_t>{kKeyHome, kKeyEnd, kKeyPageUp, kKeyPageDown, kKeyInsert, 0, 'z'}));
}

TEST_F(KeyTranslation, OneByteDefinitions) {
  use_pc_key_definitions();
  EXPECT_EQ(translate("\x08\x1b"
                      "a",
                      3),
            (std::vector<int16_t>{kKeyBackspace, kKeyEscape, 'a'}));
}

TEST_F(KeyTranslation, TerminalSequences) {
  use_terminal_key_definitions();
  EXPECT_EQ(translate("\x1b[B\x1bOP\x7f", 3), (std::vector<int16_t>{kKeyDown, kKeyF1, kKeyBackspace}));
}

TEST_F(KeyTranslation, DivergingSequenceReplaysTheCollectedKeysThenReadsOn) {
  use_terminal_key_definitions();
  EXPECT_EQ(translate("\x1b[Xz\x1b[A", 5), (std::vector<int16_t>{27, '[', 'X', 'z', kKeyUp}))
      << "no key 0 is made up at the end of a replay";
}

TEST_F(KeyTranslation, TheFirstDefinitionByFirstByteDecides) {
  // Escape alone is defined, but cursor up, earlier in the table, also begins with
  // escape: the next key is read to decide.
  use_terminal_key_definitions();
  EXPECT_EQ(translate("\x1bq", 2), (std::vector<int16_t>{27, 'q'}));
}

TEST_F(KeyTranslation, ReplayedBytesAboveSevenBitsComeBackSigned) {
  use_terminal_key_definitions();
  EXPECT_EQ(translate("\x1b\xC4", 2), (std::vector<int16_t>{27, -60}));
}

}  // namespace
}  // namespace console
