// The field editor: change and insert mode, every leaving key and its result code,
// the buffer copy rules, editing keys, the look-up label and mode indicator, the
// upper-case and cut-on-return options, the hooks, and the message line.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console_fixture.h"
#include "console/field_hooks.h"

namespace console {
namespace {

// The length 2 is needed because the first byte is 0, which would end a plain literal; the second
// byte is the scan code.
const std::string kUp("\0H", 2), kDown("\0P", 2), kLeft("\0K", 2), kRight("\0M", 2);
const std::string kF1("\0;", 2), kF2("\0<", 2), kF6("\0@", 2), kF7("\0A", 2), kF8("\0B", 2), kF9("\0C", 2);
const std::string kDelete("\0S", 2), kBackspace("\x08"), kTab("\t"), kReturn("\r");
// Home, End and Insert have no entry in the key definition table, so these arrive through the scan
// code fallback in extended_key.
const std::string kHome("\0G", 2), kEnd("\0O", 2), kInsert("\0R", 2), kEscape("\x1b");

// Shares its name with the editor's class without a clash, since both stand in unnamed namespaces
// of their own source files.
class FieldEditor : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    use_pc_screen();
    use_pc_key_definitions();
    std::memset(buffer, 0, sizeof buffer);
  }
  // The hooks and flags are globals that outlive a test, so they go back to their start values
  // here. calculator_active() is not among them; a test that sets it has to put it back.
  void TearDown() override {
    set_calculator_hook(nullptr);
    set_exit_line_hook(nullptr);
    message_line_flag() = 0;
    escape_leaves_field() = 0;
    escape_goes_back() = 1;
  }

  // The keys are queued before the call because edit_field returns only on a key that leaves the
  // field, so each key string has to end with one.
  int16_t edit(const std::string& start, const std::string& keys, int16_t length = 6, int16_t row = 5,
               int16_t column = 10, uint8_t flags = 0) {
    std::strcpy(buffer, start.c_str());
    console.fake.type(keys);
    return edit_field(row, column, flags, length, buffer);
  }

  // Holds the longest field, 80 characters, with its terminator.
  char buffer[82];
};

// Start text and keys, and what the editor gives back: its result and the buffer.
TEST_F(FieldEditor, KeysAndWhatTheFieldGivesBack) {
  struct Case {
    const char* what;
    std::string start, keys;
    int16_t length, row;
    uint8_t flags;
    int16_t result;
    std::string buffer;
    int bells = -1;  // -1: not counted
  };
  // Each row can be traced by cursor and length. In the beep row "vwxyz" overwrites positions 0 to
  // 4, the cursor stands at 5, and the sixth character finds neither a free position nor one to
  // overwrite: one bell. In the row with "AB" four moves right stop at 2, the end of the text, so
  // z is appended there.
  const Case cases[] = {
      {"change mode cuts at the cursor on return", "ABCD", "AB" + kReturn, 6, 5, 0, 0, "AB"},
      {"insert mode keeps the rest on return", "ABCD", kF9 + "AB" + kReturn, 6, 5, 0, 0, "ABABCD"},
      {"return with an unchanged text", "ABCD", kReturn, 6, 5, 0, 0, "ABCD"},
      {"cursor down with an unchanged text", "ABCD", kDown, 6, 5, 0, kFieldUnchanged, "ABCD"},
      {"cursor down with a changed text copies it", "ABCD", "xy" + kDown, 6, 5, 0, 0, "xyCD"},
      {"tab at the first position goes back without copying", "ABCD", "X" + kLeft + kTab, 6, 5, 0, kBack,
       "ABCD"},
      {"tab elsewhere is ignored", "ABCD", "X" + kTab + kReturn, 6, 5, 0, 0, "X"},
      {"cursor up goes back with the text", "ABCD", "Z" + kUp, 6, 5, 0, kBack, "ZBCD"},
      {"cursor up keeps the text out when it is a command", "ABCD", ";" + kUp, 6, 5, 0, kBack, "ABCD"},
      {"a command text is cut at the cursor on cursor down", "ABCD", kF9 + "@" + kDown, 6, 5, 0, 0, "@"},
      {"insert into a full field beeps", "ABCDE", kF9 + "xy" + kDown, 5, 5, 0, kFieldUnchanged, "ABCDE", 2},
      {"change overwrites inside the field; the sixth character is past it", "ABCDE", "vwxyz!" + kDown, 5, 5,
       0, 0, "vwxyz", 1},
      {"ignored keys", "ABCD", kF2 + kF6 + std::string("\x05") + kDown, 6, 5, 0, kFieldUnchanged, "ABCD"},
      {"cursor moves stay inside the text and the field", "AB",
       kLeft + kRight + kRight + kRight + kRight + "z" + kDown, 6, 5, 0, 0, "ABz"},
      {"clear to end blanks from the cursor", "ABCD", kRight + kF7 + kDown, 6, 5, 0, 0, "A   "},
      {"clear to end, then return cuts", "ABCD", kRight + kF7 + kReturn, 6, 5, 0, 0, "A"},
      {"restore takes the starting text again", "ABCD", "xx" + kF8 + kDown, 6, 5, 0, kFieldUnchanged, "ABCD"},
      {"the restore starts again at position 0", "ABCD", "xx" + kF8 + "q" + kReturn, 6, 5, 0, 0, "q"},
      {"backspace at the end", "ABCD", kRight + kRight + kRight + kRight + kBackspace + kDown, 6, 5, 0, 0,
       "ABC"},
      {"backspace inside", "ABCD", kRight + kRight + kBackspace + kDown, 6, 5, 0, 0, "ACD"},
      {"delete inside", "ABCD", kRight + kDelete + kDown, 6, 5, 0, 0, "ACD"},
      {"nothing left of position 0, nothing at the end", "ABCD",
       kBackspace + kRight + kRight + kRight + kRight + kDelete + kDown, 6, 5, 0, kFieldUnchanged, "ABCD"},
      {"an upper-case field", "", "ab1c" + kReturn, 6, 5, 0x40, 0, "AB1C"},
      {"a negative row cuts at the cursor in insert mode too", "ABCD", kF9 + "A" + kReturn, 6, -5, 0, 0, "A"},
      {"length 0 reads one translated key: F1", "", kF1, 0, 5, 0, kKeyF1, ""},
      {"length 0 reads one translated key: a letter", "", "q", 0, 5, 0, 'q', ""},
      {"length 0 reads one translated key: cursor up", "", kUp, 0, 5, 0, kKeyUp, ""},
      {"help leaves without copying the text", "ABCD", "x" + kF1, 6, 5, 0, kKeyF1, "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fake console counts on across the cases, so the count restarts for each one.
    console.fake.bells = 0;
    EXPECT_EQ(edit(c.start, c.keys, c.length, c.row, 10, c.flags), c.result);
    // Compares up to the terminator only; bytes behind it are the business of the next test.
    EXPECT_EQ(std::string(buffer), c.buffer);
    if (c.bells >= 0) {
      EXPECT_EQ(console.fake.bells, c.bells);
    }
  }
}

// ABCD and its terminator take bytes 0 to 4, so "tail" begins inside the six positions of the
// field. A copy padded to the field length would overwrite byte 5.
TEST_F(FieldEditor, CursorDownWithAnUnchangedTextLeavesTheBytesAfterIt) {
  std::strcpy(buffer, "ABCD");
  std::strcpy(buffer + 5, "tail");  // bytes after the text stay untouched
  console.fake.type(kDown);
  EXPECT_EQ(edit_field(5, 10, 0, 6, buffer), kFieldUnchanged);
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_STREQ(buffer + 5, "tail");
}

// X replaces A on the screen, and the move left brings the cursor back to 0, where tab counts.
TEST_F(FieldEditor, GoingBackShowsTheBufferAgainInTheCallersFlags) {
  EXPECT_EQ(edit("ABCD", "X" + kLeft + kTab), kBack);
  EXPECT_EQ(screen_text(5, 10, 6), "ABCD  ");
}

// The hook is a plain function pointer, so its lambda can capture nothing and reports through
// static variables. They keep their values between runs and are therefore set again at the start.
TEST_F(FieldEditor, ControlCOnlyAtTheFirstPositionRunsTheCalculator) {
  static int calls;
  static int16_t length_seen;
  calls = 0;
  set_calculator_hook([](char* result, int16_t length) -> int16_t {
    ++calls;
    length_seen = length;
    // Seen from inside the hook the flag is already 1; the check further down shows it back at 0.
    EXPECT_EQ(calculator_active(), 1);
    std::strcpy(result, "1234.5000");
    result[length] = '\0';
    return 0;
  });
  EXPECT_EQ(edit("ABCD", kRight + kRight + kRight + "\x03" + kDown), kFieldUnchanged);
  EXPECT_EQ(calls, 0) << "control-c at position 3 does nothing";
  // With an empty start the cursor is at 0 and the calculator runs. Its six characters put the
  // cursor at 6, so the return that follows cuts nothing away.
  EXPECT_EQ(edit("", std::string("\x03") + kReturn), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(length_seen, 6);
  EXPECT_EQ(calculator_active(), 0);
  EXPECT_STREQ(buffer, "1234.5") << "the cursor moved to the end of the result";
}

// Setting the flag by hand stands for a calculator already open; the key is then swallowed and
// return leaves the field as usual.
TEST_F(FieldEditor, ControlCWhileTheCalculatorRunsIsIgnored) {
  static int calls;
  calls = 0;
  set_calculator_hook([](char*, int16_t) -> int16_t { return static_cast<int16_t>(++calls); });
  calculator_active() = 1;
  edit("", std::string("\x03") + kReturn);
  calculator_active() = 0;
  EXPECT_EQ(calls, 0);
}

TEST_F(FieldEditor, ControlZAtTheFirstPositionShowsTheExitLine) {
  static int16_t mode_seen;
  // A value the editor does not pass, so a hook that was not called would show.
  mode_seen = -1;
  set_exit_line_hook([](int16_t mode) -> int16_t { return mode_seen = mode; });
  EXPECT_EQ(edit("AB", std::string("\x1a") + kDown), kFieldUnchanged);
  EXPECT_EQ(mode_seen, 1);
}

// Escape goes back as tab at the first position does, from anywhere in the field and
// keeping nothing typed; where a prompt keeps escape to itself it does nothing.
TEST_F(FieldEditor, EscapeGoesBackWithoutWhatWasTyped) {
  // Escape is pressed at position 2, where tab would have been ignored.
  EXPECT_EQ(edit("ABCD", "xy" + kEscape), kBack);
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_EQ(screen_text(5, 10, 6), "ABCD  ") << "the caller's text shown again";
  escape_goes_back() = 0;
  // Escape is swallowed here, and the return after it cuts at the cursor, position 2.
  EXPECT_EQ(edit("ABCD", "xy" + kEscape + kReturn), 0);
  EXPECT_STREQ(buffer, "xy");
}

// Home to the first position, End past the text, Insert toggles insert mode as F9.
TEST_F(FieldEditor, HomeEndAndInsert) {
  // End puts the cursor at 4 and X makes ABCDX; Home and Insert then put Z in front, which fills
  // all six positions.
  EXPECT_EQ(edit("ABCD", kEnd + "X" + kHome + kInsert + "Z" + kDown), 0);
  EXPECT_STREQ(buffer, "ZABCDX");
  EXPECT_EQ(screen_text(21, 72, 3), "Ins");
  // Z overwrites A, and End moves the cursor to 4 so that return in change mode keeps BCD.
  EXPECT_EQ(edit("ABCD", kInsert + kInsert + "Z" + kEnd + kReturn), 0) << "twice back to change mode";
  EXPECT_STREQ(buffer, "ZBCD");
}

// The going-back flag is still 1 during this test, so the result also shows which of the two
// escape flags comes first.
TEST_F(FieldEditor, EscapeLeavesTheFieldWithoutItsValueWhereADialogAsks) {
  escape_leaves_field() = 1;
  EXPECT_EQ(edit("ABCD", "xy\x1b"), kKeyEscape);
  escape_leaves_field() = 0;
  EXPECT_STREQ(buffer, "ABCD") << "what was typed is not kept";
  EXPECT_EQ(screen_text(5, 10, 6), "ABCD  ") << "the caller's text shown again";
}

// Delete at position 1 makes ACD, and the inserted z makes AzCD. Column 15 is the field's last
// cell, padded with a blank; its high byte is the attribute.
TEST_F(FieldEditor, LeavingShowsTheTextInTheCallersFlags) {
  EXPECT_EQ(edit("ABCD", kRight + kDelete + kF9 + "z" + kDown), 0);
  EXPECT_STREQ(buffer, "AzCD");
  EXPECT_EQ(screen_text(5, 10, 6), "AzCD  ");
  EXPECT_EQ(cell(5, 15) >> 8, 0x07);
}

// What the screen showed when the exit line was called from the field.
std::string seen_at_exit_line;
uint16_t seen_attributes[2];

// Installed as the exit line hook, it runs in the middle of edit_field and so catches the screen
// as it is while editing. Columns 10 and 17 are the ends of an eight-position field.
int16_t remember_field(int16_t) {
  seen_at_exit_line = ConsoleTest::screen_text(5, 10, 8);
  seen_attributes[0] = ConsoleTest::cell(5, 10) >> 8;
  seen_attributes[1] = ConsoleTest::cell(5, 17) >> 8;
  return 0;
}

TEST_F(FieldEditor, FieldIsShownHighlightedWithFillWhileEditing) {
  std::strcpy(buffer, "ABCD");
  set_exit_line_hook(remember_field);
  // After the insert the cursor is at 4; the four moves left bring it to 0, where control-z calls
  // the hook. Six characters leave two positions of fill.
  console.fake.type(kRight + kRight + kF9 + "xy" + kLeft + kLeft + kLeft + kLeft + "\x1a" + kDown);
  edit_field(5, 10, 1, 8, buffer);
  EXPECT_EQ(seen_at_exit_line, "ABxyCD__") << "insert mode shifted the rest right";
  EXPECT_EQ(seen_attributes[0], 0x4F) << "flags 1 + 8: the highest bit, 3, gives attribute 4F";
  EXPECT_EQ(seen_attributes[1], 0x4F) << "fill in flags 8";
  EXPECT_EQ(screen_text(5, 10, 8), "ABxyCD  ");
  EXPECT_EQ(cell(5, 10) >> 8, 0x70) << "left in the caller's flags";
}

// The negative length keeps "old" out of the field although it is in the buffer.
TEST_F(FieldEditor, EmptyStartShowsFillOverTheWholeField) {
  std::strcpy(buffer, "old");
  set_exit_line_hook(remember_field);
  console.fake.type(
      "\x1a"
      "x" +
      kReturn);
  EXPECT_EQ(edit_field(5, 10, 0, -6, buffer), 0);
  // The hook reads eight columns, but this field has six.
  EXPECT_EQ(seen_at_exit_line.substr(0, 6), "______");
  EXPECT_STREQ(buffer, "x");
}

// A inserted before ABCD leaves the cursor at 1, so the cut keeps one character and blanks cover
// the rest of the row's field.
TEST_F(FieldEditor, NegativeRowShowsTheCutTextOnItsRow) {
  EXPECT_EQ(edit("ABCD", kF9 + "A" + kReturn, 6, -5), 0);
  EXPECT_EQ(screen_text(5, 10, 6), "A     ");
}

TEST_F(FieldEditor, LengthZeroShowsNoModeIndicator) {
  EXPECT_EQ(edit("", "q", 0), 'q');
  EXPECT_NE(screen_text(21, 72, 3), "Chg") << "no mode indicator without a field";
}

TEST_F(FieldEditor, LookUpCopiesTheTextAndShowsItsLabel) {
  // The editor reads this byte when it erases the label, so it is set before the call.
  console::station_record()[console::station::kHorizontalLine] = 0xC4;
  set_exit_line_hook([](int16_t) -> int16_t {
    EXPECT_EQ(screen_text(21, 17, 10), "F6=Look-Up");
    return 0;
  });
  // Control-z comes first so that the hook sees the label while it is up. F6 then copies without a
  // cut: the cursor is at 1, yet yBCD arrives whole.
  EXPECT_EQ(edit("ABCD", "\x1ay" + kF6, 6, 5, 90), kKeyF6);
  EXPECT_STREQ(buffer, "yBCD");
  EXPECT_EQ(screen_text(21, 17, 10), std::string(10, '\xC4')) << "the label is erased with the rule";
  EXPECT_EQ(screen_text(5, 10, 4), "yBCD") << "column 90 is column 10 with look-up";
}

// Insert mode does not carry over, so F9 is sent in each call that expects Ins. In the window,
// field position 2, 2 counts from its corner at 4, 20 and lands on screen row 6, column 22.
TEST_F(FieldEditor, ModeIndicatorOnTheFullScreenAndInsideAWindow) {
  edit("AB", kDown);
  EXPECT_EQ(screen_text(21, 72, 3), "Chg");
  edit("AB", kF9 + kDown);
  EXPECT_EQ(screen_text(21, 72, 3), "Ins");
  open_window(4, 20, 6, 30, 0);
  edit("AB", kF9 + kDown, 6, 2, 2);
  EXPECT_EQ(screen_text(10, 43, 3), "Ins") << "the window's last row, its last column minus 7";
  EXPECT_EQ(screen_text(6, 22, 2), "AB");
}

// The flag is set by hand, as a message display would do. The second message is printed without it
// and has to survive leaving the field.
TEST_F(FieldEditor, LeavingClearsTheMessageLine) {
  print_at(23, 0, 2, "a message");
  message_line_flag() = 1;
  edit("AB", kReturn);
  EXPECT_EQ(message_line_flag(), 0);
  EXPECT_EQ(screen_text(23, 0, 9), std::string(9, ' '));
  print_at(23, 0, 2, "again");
  edit("AB", kReturn);
  EXPECT_EQ(screen_text(23, 0, 5), "again") << "without the flag row 23 stays";
}

TEST_F(FieldEditor, LeavingInsideAWindowClearsTheFlagButNotTheBox) {
  // Top row 10 and last row 13 put the bottom border on screen row 23, the row that the full
  // screen uses for messages.
  open_window(10, 0, 13, 40, 0);
  message_line_flag() = 1;
  edit("AB", kReturn, 6, 2, 2);
  EXPECT_EQ(message_line_flag(), 0);
  EXPECT_EQ(screen_text(23, 0, 4), "\xC0\xC4\xC4\xC4") << "row 23 is the box's bottom, not cleared";
  EXPECT_EQ(cell(23, 40) & 0xFF, 0xD9);
}

// Length 100 is limited to 80, so the copy writes 80 characters and a terminator at index 80. That
// terminator replaces an a of the start text, which is why the string read back ends after 79 of
// them.
TEST_F(FieldEditor, FieldsLongerThan80AreCut) {
  std::string start(100, 'a');
  std::vector<char> big(120, 0);
  std::memcpy(big.data(), start.c_str(), start.size());
  console.fake.type("b" + kDown);
  EXPECT_EQ(edit_field(0, 0, 0, 100, big.data()), 0);
  EXPECT_EQ(std::string(big.data()), "b" + std::string(79, 'a'));
}

}  // namespace
}  // namespace console
