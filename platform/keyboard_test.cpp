// The PC keyboard decoder: xterm, VT220 and Linux-console sequences to 0 + scan code,
// plain keys, the lone Escape told by its pause, unknown sequences, and raw bytes.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr int kPause = -100;  // in a script: the terminal sends nothing for a while

// Bytes as a terminal sends them; a pause answers one read that has a timeout.
class Script {
 public:
  explicit Script(std::vector<int> bytes) : bytes_(bytes.begin(), bytes.end()) {}
  int read(int timeout_ms) {
    while (!bytes_.empty() && bytes_.front() == kPause) {
      bytes_.pop_front();
      if (timeout_ms >= 0) return -1;
    }
    if (bytes_.empty()) return timeout_ms >= 0 ? -1 : -2;
    int byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }

 private:
  std::deque<int> bytes_;
};

std::vector<int> bytes_of(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

std::vector<int> keys_of(std::vector<int> script_bytes, bool decoding = true) {
  Script script(std::move(script_bytes));
  KeyDecoder decoder([&](int timeout) { return script.read(timeout); });
  decoder.set_decoding(decoding);
  std::vector<int> keys;
  for (int key; (key = decoder.next_key(-1)) >= 0;) keys.push_back(key);
  return keys;
}

struct SequenceCase {
  const char* name;
  std::string sequence;
  int scan_code;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, BecomeZeroAndTheScanCode) {
  const SequenceCase& c = GetParam();
  EXPECT_EQ(keys_of(bytes_of(c.sequence)), (std::vector<int>{0, c.scan_code})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Xterm, Sequences,
    ::testing::Values(SequenceCase{"up", "\x1b[A", 0x48}, SequenceCase{"down", "\x1b[B", 0x50},
                      SequenceCase{"right", "\x1b[C", 0x4D}, SequenceCase{"left", "\x1b[D", 0x4B},
                      SequenceCase{"up application", "\x1bOA", 0x48}, SequenceCase{"home", "\x1b[H", 0x47},
                      SequenceCase{"end", "\x1bOF", 0x4F}, SequenceCase{"F1", "\x1bOP", 0x3B},
                      SequenceCase{"F4", "\x1bOS", 0x3E}, SequenceCase{"F5", "\x1b[15~", 0x3F},
                      SequenceCase{"F6", "\x1b[17~", 0x40}, SequenceCase{"F7", "\x1b[18~", 0x41},
                      SequenceCase{"F8", "\x1b[19~", 0x42}, SequenceCase{"F9", "\x1b[20~", 0x43},
                      SequenceCase{"F10", "\x1b[21~", 0x44}, SequenceCase{"F12", "\x1b[24~", 0x86},
                      SequenceCase{"insert", "\x1b[2~", 0x52}, SequenceCase{"delete", "\x1b[3~", 0x53},
                      SequenceCase{"page up", "\x1b[5~", 0x49}, SequenceCase{"page down", "\x1b[6~", 0x51},
                      SequenceCase{"control up", "\x1b[1;5A", 0x48}, SequenceCase{"shift F1", "\x1b[1;2P", 0x3B},
                      SequenceCase{"shift F6", "\x1b[17;2~", 0x40}, SequenceCase{"back tab", "\x1b[Z", 0x0F}));

INSTANTIATE_TEST_SUITE_P(
    Vt220AndLinuxConsole, Sequences,
    ::testing::Values(SequenceCase{"VT220 F1", "\x1b[11~", 0x3B}, SequenceCase{"VT220 F4", "\x1b[14~", 0x3E},
                      SequenceCase{"VT220 find", "\x1b[1~", 0x47}, SequenceCase{"VT220 select", "\x1b[4~", 0x4F},
                      SequenceCase{"Linux F1", "\x1b[[A", 0x3B}, SequenceCase{"Linux F2", "\x1b[[B", 0x3C},
                      SequenceCase{"Linux F5", "\x1b[[E", 0x3F}, SequenceCase{"Linux F6", "\x1b[17~", 0x40}));

TEST(KeyDecoder, PlainKeysPassAndDelIsBackspace) {
  EXPECT_EQ(keys_of(bytes_of("a\r\t\x08\x7f\x03\x1a")), (std::vector<int>{'a', 13, 9, 8, 8, 3, 26}));
  EXPECT_EQ(keys_of({0xC4}), (std::vector<int>{0xC4}));
}

TEST(KeyDecoder, LoneEscapeIsToldByThePause) {
  EXPECT_EQ(keys_of({27, kPause, '[', 'A'}), (std::vector<int>{27, '[', 'A'}));
  EXPECT_EQ(keys_of({27, kPause, 27, '[', 'B'}), (std::vector<int>{27, 0, 0x50}));
  EXPECT_EQ(keys_of({27}), (std::vector<int>{27})) << "escape as the last byte";
}

TEST(KeyDecoder, EscapeFollowedByAnotherKeyGivesBoth) {
  EXPECT_EQ(keys_of(bytes_of("\x1bx")), (std::vector<int>{27, 'x'}));
  EXPECT_EQ(keys_of({27, '[', kPause}), (std::vector<int>{27, '['}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  EXPECT_EQ(keys_of(bytes_of("\x1b[99~q\x1b[1;5Xr\x1bOzs\x1b[[Zt")), (std::vector<int>{'q', 'r', 's', 't'}));
}

TEST(KeyDecoder, RawBytesWhenDecodingIsOff) {
  EXPECT_EQ(keys_of(bytes_of("\x1b[A\x7f"), false), (std::vector<int>{27, '[', 'A', 0x7f}));
}

TEST(KeyDecoder, KeyReadyPollsWithoutLosingTheKey) {
  Script script({kPause, 27, '[', 'D'});
  KeyDecoder decoder([&](int timeout) { return script.read(timeout); });
  EXPECT_FALSE(decoder.key_ready());
  EXPECT_TRUE(decoder.key_ready());
  EXPECT_EQ(decoder.next_key(-1), 0);
  EXPECT_TRUE(decoder.key_ready());
  EXPECT_EQ(decoder.next_key(-1), 0x4B);
  EXPECT_FALSE(decoder.key_ready());
}

}  // namespace
}  // namespace platform
