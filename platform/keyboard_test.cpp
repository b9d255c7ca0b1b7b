// The PC keyboard decoder: the built-in rules for xterm, VT220, rxvt and Linux-console
// sequences with their modifiers, the sequences of a terminal's terminfo entry (xterm,
// screen, tmux, linux, rxvt, vt52), unknown sequences dropped whole, the lone Escape
// told by its pause, Alt and a character, UTF-8 characters, and raw bytes.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_names.h"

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

std::vector<int> bytes_of(const std::string& text) {
  std::vector<int> bytes;
  for (char c : text) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

struct DecoderOptions {
  bool decoding = true;
  bool utf8 = false;
  const char* terminal = nullptr;  // a terminfo entry, or the built-in rules alone
};

std::vector<int> keys_of(std::vector<int> script_bytes, DecoderOptions options = {}) {
  Script script(std::move(script_bytes));
  KeyDecoder decoder([&](int timeout) { return script.read(timeout); },
                     options.terminal != nullptr ? terminal_key_sequences(options.terminal) : KeySequences());
  decoder.set_decoding(options.decoding);
  decoder.set_utf8(options.utf8);
  std::vector<int> keys;
  for (int key; (key = decoder.next_key(-1)) >= 0;) keys.push_back(key);
  return keys;
}

std::vector<int> extended(int scan_code) {
  return {0, scan_code};
}

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return test_support::readable_name(info.param.name);
}

struct SequenceCase {
  const char* name;
  std::string sequence;
  int scan_code;  // the PC key: 0 and this scan code
};
void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << c.name;
}

class BuiltInRules : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(BuiltInRules, GiveZeroAndTheScanCode) {
  const SequenceCase& c = GetParam();
  EXPECT_EQ(keys_of(bytes_of(c.sequence)), extended(c.scan_code));
}

// The PC's scan codes: F1-F10 3Bh-44h, F11 85h, F12 86h; with Shift F1 54h, with
// Control F1 5Eh, with Alt F1 68h; Control with Left 73h, Right 74h, End 75h, Page
// Down 76h, Home 77h, Page Up 84h, Up 8Dh, Down 91h; Alt with Up 98h; Shift on the
// cursor block gives the plain key.
INSTANTIATE_TEST_SUITE_P(
    Xterm, BuiltInRules,
    ::testing::Values(
        SequenceCase{"Up", "\x1b[A", 0x48}, SequenceCase{"Down", "\x1b[B", 0x50},
        SequenceCase{"Right", "\x1b[C", 0x4D}, SequenceCase{"Left", "\x1b[D", 0x4B},
        SequenceCase{"UpApplicationMode", "\x1bOA", 0x48}, SequenceCase{"Home", "\x1b[H", 0x47},
        SequenceCase{"HomeApplicationMode", "\x1bOH", 0x47}, SequenceCase{"End", "\x1bOF", 0x4F},
        SequenceCase{"F1", "\x1bOP", 0x3B}, SequenceCase{"F4", "\x1bOS", 0x3E},
        SequenceCase{"F5", "\x1b[15~", 0x3F}, SequenceCase{"F6", "\x1b[17~", 0x40},
        SequenceCase{"F9", "\x1b[20~", 0x43}, SequenceCase{"F10", "\x1b[21~", 0x44},
        SequenceCase{"F11", "\x1b[23~", 0x85}, SequenceCase{"F12", "\x1b[24~", 0x86},
        SequenceCase{"Insert", "\x1b[2~", 0x52}, SequenceCase{"Delete", "\x1b[3~", 0x53},
        SequenceCase{"PageUp", "\x1b[5~", 0x49}, SequenceCase{"PageDown", "\x1b[6~", 0x51},
        SequenceCase{"KeypadCentre", "\x1b[E", 0x4C}, SequenceCase{"BackTab", "\x1b[Z", 0x0F},
        SequenceCase{"ShiftUpIsUp", "\x1b[1;2A", 0x48}, SequenceCase{"ControlRight", "\x1b[1;5C", 0x74},
        SequenceCase{"ControlLeft", "\x1b[1;5D", 0x73}, SequenceCase{"ControlHome", "\x1b[1;5H", 0x77},
        SequenceCase{"ControlEnd", "\x1b[1;5F", 0x75}, SequenceCase{"ControlPageDown", "\x1b[6;5~", 0x76},
        SequenceCase{"ControlPageUp", "\x1b[5;5~", 0x84}, SequenceCase{"ControlUp", "\x1b[1;5A", 0x8D},
        SequenceCase{"AltUp", "\x1b[1;3A", 0x98}, SequenceCase{"ShiftF1", "\x1b[1;2P", 0x54},
        SequenceCase{"ControlF1", "\x1b[1;5P", 0x5E}, SequenceCase{"AltF1", "\x1b[1;3P", 0x68},
        SequenceCase{"ShiftF6", "\x1b[17;2~", 0x59}, SequenceCase{"ControlF10", "\x1b[21;5~", 0x67},
        SequenceCase{"ShiftF12", "\x1b[24;2~", 0x88}, SequenceCase{"ControlShiftF1", "\x1b[1;6P", 0x5E},
        SequenceCase{"OldShiftF1", "\x1bO2P", 0x54}),
    case_name<SequenceCase>);

INSTANTIATE_TEST_SUITE_P(
    Vt220RxvtAndLinuxConsole, BuiltInRules,
    ::testing::Values(
        SequenceCase{"Vt220F1", "\x1b[11~", 0x3B}, SequenceCase{"Vt220F4", "\x1b[14~", 0x3E},
        SequenceCase{"Vt220Find", "\x1b[1~", 0x47}, SequenceCase{"Vt220Select", "\x1b[4~", 0x4F},
        SequenceCase{"RxvtHome", "\x1b[7~", 0x47}, SequenceCase{"RxvtEnd", "\x1b[8~", 0x4F},
        SequenceCase{"RxvtShiftDelete", "\x1b[3$", 0x53}, SequenceCase{"RxvtControlPageUp", "\x1b[5^", 0x84},
        SequenceCase{"RxvtControlLeft", "\x1bOd", 0x73}, SequenceCase{"RxvtShiftUp", "\x1b[a", 0x48},
        SequenceCase{"LinuxF1", "\x1b[[A", 0x3B}, SequenceCase{"LinuxF2", "\x1b[[B", 0x3C},
        SequenceCase{"LinuxF5", "\x1b[[E", 0x3F}, SequenceCase{"LinuxKeypadCentre", "\x1b[G", 0x4C}),
    case_name<SequenceCase>);

// The sequences that each terminal's own terminfo entry gives its keys, and keys whose
// sequence differs from one terminal to the next: under vt52 "ESC A" is the cursor key,
// under xterm it is Alt and A.
struct TerminalCase {
  const char* name;
  const char* terminal;
  std::string sequence;
  std::vector<int> keys;
};
void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalEntries : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalEntries, GiveThePcKeys) {
  const TerminalCase& c = GetParam();
  ASSERT_GT(terminal_key_sequences(c.terminal).terminal_entries(), 0u) << "no terminfo entry " << c.terminal;
  EXPECT_EQ(keys_of(bytes_of(c.sequence + "x"), {.terminal = c.terminal}), [&] {
    std::vector<int> keys = c.keys;
    keys.push_back('x');
    return keys;
  }());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalEntries,
    ::testing::Values(TerminalCase{"XtermHome", "xterm", "\x1bOH", extended(0x47)},
                      TerminalCase{"XtermPageDown", "xterm", "\x1b[6~", extended(0x51)},
                      TerminalCase{"XtermF10", "xterm", "\x1b[21~", extended(0x44)},
                      TerminalCase{"XtermControlDown", "xterm", "\x1b[1;5B", extended(0x91)},
                      TerminalCase{"XtermAltA", "xterm",
                                   "\x1b"
                                   "a",
                                   extended(0x1E)},
                      TerminalCase{"ScreenHome", "screen", "\x1b[1~", extended(0x47)},
                      TerminalCase{"ScreenEnd", "screen", "\x1b[4~", extended(0x4F)},
                      TerminalCase{"ScreenInsert", "screen", "\x1b[2~", extended(0x52)},
                      TerminalCase{"ScreenF1", "screen", "\x1bOP", extended(0x3B)},
                      TerminalCase{"TmuxEnd", "tmux", "\x1b[4~", extended(0x4F)},
                      TerminalCase{"TmuxPageUp", "tmux", "\x1b[5~", extended(0x49)},
                      TerminalCase{"TmuxShiftF3", "tmux", "\x1b[1;2R", extended(0x56)},
                      TerminalCase{"LinuxF1", "linux", "\x1b[[A", extended(0x3B)},
                      TerminalCase{"LinuxHome", "linux", "\x1b[1~", extended(0x47)},
                      TerminalCase{"LinuxBackTab", "linux", "\x1b\t", extended(0x0F)},
                      TerminalCase{"RxvtControlDown", "rxvt", "\x1bOb", extended(0x91)},
                      TerminalCase{"RxvtF1", "rxvt", "\x1b[11~", extended(0x3B)},
                      TerminalCase{"Vt52Up", "vt52",
                                   "\x1b"
                                   "A",
                                   extended(0x48)},
                      TerminalCase{"Vt52F1", "vt52", "\x1bP", extended(0x3B)},
                      TerminalCase{"Vt52KeypadSequenceUnknownHereIsDropped", "vt52", "\x1b?q", {}}),
    case_name<TerminalCase>);

TEST(KeySequencesOfTerminals, AnUnknownTerminalLeavesTheBuiltInRules) {
  EXPECT_EQ(terminal_key_sequences("no-such-terminal-zpay").terminal_entries(), 0u);
  EXPECT_EQ(keys_of(bytes_of("\x1b[6~"), {.terminal = "no-such-terminal-zpay"}), extended(0x51));
}

TEST(KeyDecoder, PlainKeysPassDelIsBackspaceAndNulIsControlTwo) {
  EXPECT_EQ(keys_of(bytes_of("a\r\t\x08\x7f\x03\x1a")), (std::vector<int>{'a', 13, 9, 8, 8, 3, 26}));
  EXPECT_EQ(keys_of({0}), extended(0x03));
  EXPECT_EQ(keys_of({0xC4}), (std::vector<int>{0xC4})) << "not UTF-8: a byte as it comes";
}

TEST(KeyDecoder, TheKeypadInApplicationModeTypesItsCharacters) {
  EXPECT_EQ(keys_of(bytes_of("\x1bOM\x1bOq\x1bOj")), (std::vector<int>{13, '1', '*'}));
}

TEST(KeyDecoder, LoneEscapeIsToldByThePause) {
  EXPECT_EQ(keys_of({27, kPause, '[', 'A'}), (std::vector<int>{27, '[', 'A'}));
  EXPECT_EQ(keys_of({27, kPause, 27, '[', 'B'}), (std::vector<int>{27, 0, 0x50}));
  EXPECT_EQ(keys_of({27, 27, '[', 'B'}), (std::vector<int>{27, 0, 0x50})) << "Escape twice";
  EXPECT_EQ(keys_of({27}), (std::vector<int>{27})) << "escape as the last byte";
  EXPECT_EQ(keys_of({27, '[', kPause}), (std::vector<int>{27, '['}));
}

TEST(KeyDecoder, EscapeAndACharacterIsAltWhereThePcHasIt) {
  EXPECT_EQ(keys_of(bytes_of("\x1bq\x1bM\x1b"
                             "1\x1b"
                             "0\x1b=")),
            (std::vector<int>{0, 0x10, 0, 0x32, 0, 0x78, 0, 0x81, 0, 0x83}));
  EXPECT_EQ(keys_of(bytes_of("\x1b!")), (std::vector<int>{27, '!'})) << "no Alt code: Escape, then the key";
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  // An unknown number, an unknown final byte, an unknown SS3 key, the Linux form with
  // an unknown letter, a device report, three parameters, and the VT220's F13.
  EXPECT_EQ(keys_of(bytes_of("\x1b[99~q\x1b[1;5Xr\x1bOzs\x1b[[Zt\x1b[?1;2cu\x1b[1;2;3~v\x1b[25~w")),
            (std::vector<int>{'q', 'r', 's', 't', 'u', 'v', 'w'}));
}

TEST(KeyDecoder, ASequenceBrokenOffIsDroppedAndTheByteThatBrokeItIsAKey) {
  EXPECT_EQ(keys_of({27, '[', '1', kPause, 'a'}), (std::vector<int>{'a'}));
  EXPECT_EQ(keys_of({27, '[', '1', 13}), (std::vector<int>{13}));
}

TEST(KeyDecoder, Utf8CharactersBecomeTheirCodePageByte) {
  const DecoderOptions utf8{.utf8 = true};
  EXPECT_EQ(keys_of(bytes_of("\xc3\xa9"), utf8), (std::vector<int>{0x82})) << "e acute";
  EXPECT_EQ(keys_of(bytes_of("\xc2\xa3"
                             "a"),
                    utf8),
            (std::vector<int>{0x9C, 'a'}))
      << "pound sign";
  EXPECT_EQ(keys_of(bytes_of("\xe2\x82\xac"
                             "b"),
                    utf8),
            (std::vector<int>{'b'}))
      << "the euro sign has no byte";
  EXPECT_EQ(keys_of(bytes_of("\xc3"
                             "c"),
                    utf8),
            (std::vector<int>{'c'}))
      << "a broken character is dropped";
}

TEST(KeyDecoder, RawBytesWhenDecodingIsOff) {
  EXPECT_EQ(keys_of(bytes_of("\x1b[A\x7f"), {.decoding = false}), (std::vector<int>{27, '[', 'A', 0x7f}));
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
