// The console on a real terminal: console_demo paints a screen, opens two
// overlapping windows, edits a field in the inner one and closes the windows; the
// terminal shows every cell as expected in the PC-screen personality (video memory
// rendered with PC colours) and in the ANSI-terminal personality (the station's own
// sequences, box characters as UTF-8 line drawing). Keys typed in the xterm and the
// Linux-console encodings arrive in the field editor as the key definition codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// What a cell should show: its character, and the look of its attribute flags.
struct ExpectedCell {
  char32_t ch = U' ';
  int flags = -1;  // -1: never written (the cleared screen)
};

// The screen as the layout rules say it must look, built independently of the
// program: 25 rows of 80 cells.
class ExpectedScreen {
 public:
  ExpectedScreen() : cells_(25, std::vector<ExpectedCell>(80)) {}

  void text(int row, int column, const std::u32string& text, int flags) {
    for (char32_t c : text) {
      if (column < 80) cells_[row][column] = {c, flags};
      ++column;
    }
  }
  // A window box: rows top to top + last row, columns left to left + last column.
  void box(int top, int left, int last_row, int last_column, int flags) {
    std::u32string rule(static_cast<size_t>(last_column - 1), U'\u2500');
    std::u32string blanks(static_cast<size_t>(last_column - 1), U' ');
    text(top, left, U"\u250C" + rule + U"\u2510", flags);
    for (int row = 1; row < last_row; ++row) text(top + row, left, U"\u2502" + blanks + U"\u2502", flags);
    text(top + last_row, left, U"\u2514" + rule + U"\u2518", flags);
  }
  const ExpectedCell& at(int row, int column) const { return cells_[row][column]; }

 private:
  std::vector<std::vector<ExpectedCell>> cells_;
};

std::u32string widen(const std::string& ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

// The demo's full screen: a header in flags 1 and 19 rows of text in flags 0 and 2.
ExpectedScreen background() {
  ExpectedScreen screen;
  screen.text(0, 0, widen("Console demo") + std::u32string(68, U' '), 1);
  for (int row = 2; row <= 20; ++row) {
    char line[64];
    std::snprintf(line, sizeof line, "Row %02d: the quick brown fox jumps over the lazy dog", row);
    screen.text(row, 0, widen(line), row % 2 == 0 ? 0 : 2);
  }
  return screen;
}

ExpectedScreen with_first_window() {
  ExpectedScreen screen = background();
  screen.box(4, 10, 8, 40, 2);  // rows 4 to 12, columns 10 to 50
  screen.text(6, 13, U"First window", 2);
  return screen;
}

// With the second window over the first, after the field was edited to ABxyDEF in
// insert mode ("Ins" on the window's bottom border, 7 before its last column).
ExpectedScreen with_both_windows() {
  ExpectedScreen screen = with_first_window();
  screen.box(8, 30, 8, 30, 4);  // rows 8 to 16, columns 30 to 60
  screen.text(10, 33, U"Second window", 4);
  screen.text(12, 33, U"Name:", 4);
  screen.text(12, 40, U"ABxyDEF     ", 0);
  screen.text(14, 33, U"Result 0: [ABxyDEF]", 4);
  screen.text(16, 53, U"Ins", 4);
  return screen;
}

// How each personality shows the flags. PC screen: the demo station's attributes
// (flags 0: 07, 1: 70, 2: 1F, 4: 4E) as SGR colours, 07 as the terminal's own. ANSI terminal: the station's
// sequences (bit 0 reverse, bit 1 bold, bit 2 underline).
using LookCheck = std::string (*)(const Cell& cell, int flags);

std::string pc_look(const Cell& cell, int flags) {
  struct Colours {
    int fg, bg;
  };
  // Flags 0 is the PC's normal grey on black: the terminal's own colours.
  Colours wanted = flags == 1   ? Colours{0, 7}
                   : flags == 2 ? Colours{15, 4}
                   : flags == 4 ? Colours{11, 1}
                                : Colours{kDefaultColor, kDefaultColor};
  if (cell.fg == wanted.fg && cell.bg == wanted.bg && !cell.reverse && !cell.bold) return "";
  return "colours " + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + ", want " +
         std::to_string(wanted.fg) + "/" + std::to_string(wanted.bg);
}

std::string ansi_look(const Cell& cell, int flags) {
  bool reverse = flags == 1, bold = flags == 2, underline = flags == 4;
  if (cell.reverse == reverse && cell.bold == bold && cell.underline == underline &&
      cell.fg == kDefaultColor && cell.bg == kDefaultColor)
    return "";
  return std::string("reverse ") + (cell.reverse ? "1" : "0") + " bold " + (cell.bold ? "1" : "0") +
         " underline " + (cell.underline ? "1" : "0") + " for flags " + std::to_string(flags);
}

std::string code_point(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// Every cell of rows 0 to 23 against the expectation; the first mismatches are listed.
void expect_screen(const Terminal& terminal, const ExpectedScreen& expected, LookCheck look,
                   const char* when) {
  int mismatches = 0;
  std::string report;
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      Cell cell = terminal.cell(row, column);
      const ExpectedCell& want = expected.at(row, column);
      std::string problem;
      if (cell.ch != want.ch)
        problem = "character " + code_point(cell.ch) + ", want " + code_point(want.ch);
      else
        problem = look(cell, want.flags < 0 ? 0 : want.flags);
      if (problem.empty()) continue;
      if (++mismatches <= 10)
        report += "  (" + std::to_string(row) + "," + std::to_string(column) + "): " + problem + "\n";
    }
  }
  EXPECT_EQ(mismatches, 0) << when << ":\n" << report << terminal.dump();
}

struct Personality {
  const char* name;
  LookCheck look;
};

void PrintTo(const Personality& personality, std::ostream* out) {
  *out << personality.name;
}

class ConsoleScreen : public ::testing::TestWithParam<Personality> {};

TEST_P(ConsoleScreen, WindowsFieldAndRestoringMatchCellForCell) {
  const Personality& personality = GetParam();
  Terminal terminal({.argv = {test_program_path("console_demo"), "screen", personality.name}});
  ASSERT_TRUE(terminal.wait_for_text("Chg")) << terminal.dump();
  terminal.key(Key::Right);
  terminal.key(Key::Right);
  terminal.key(Key::Delete);
  terminal.key(Key::F9);
  terminal.type("xy");
  terminal.key(Key::Enter);
  ASSERT_TRUE(terminal.wait_for_text("Result 0: [ABxyDEF]")) << terminal.dump();
  ASSERT_TRUE(terminal.wait_for_quiet());
  expect_screen(terminal, with_both_windows(), personality.look, "both windows open");

  terminal.key(Key::Enter);
  ASSERT_TRUE(terminal.wait_for([&] { return !terminal.find_text("Second window"); })) << terminal.dump();
  ASSERT_TRUE(terminal.wait_for_quiet());
  expect_screen(terminal, with_first_window(), personality.look, "inner window closed");

  terminal.key(Key::Enter);
  ASSERT_TRUE(terminal.wait_for([&] { return !terminal.find_text("First window"); })) << terminal.dump();
  ASSERT_TRUE(terminal.wait_for_quiet());
  expect_screen(terminal, background(), personality.look, "both windows closed");

  terminal.key(Key::Enter);
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0)) << terminal.dump();
  EXPECT_EQ(terminal.stty(), terminal.stty_at_start()) << "the terminal is restored";
}

INSTANTIATE_TEST_SUITE_P(Personalities, ConsoleScreen,
                         ::testing::Values(Personality{"pc", pc_look}, Personality{"ansi", ansi_look}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The keys and the codes the demo station's key definitions give them.
struct KeyCode {
  Key key;
  int code;
};
const KeyCode kKeyCodes[] = {
    {Key::Up, -11},     {Key::Down, -12},   {Key::Left, -13}, {Key::Right, -14}, {Key::F1, -1},
    {Key::F6, -6},      {Key::F7, -7},      {Key::F8, -8},    {Key::F9, -9},     {Key::Backspace, -15},
    {Key::Delete, -16}, {Key::Escape, -17}, {Key::Tab, 9},    {Key::Enter, 13},
};

struct KeysCase {
  const char* name;
  const char* personality;
  Encoding encoding;
};

void PrintTo(const KeysCase& keys_case, std::ostream* out) {
  *out << keys_case.name;
}

class ConsoleKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ConsoleKeys, ArriveAsTheKeyDefinitionCodes) {
  const KeysCase& c = GetParam();
  Terminal terminal({.argv = {test_program_path("console_demo"), "keys", c.personality}});
  ASSERT_TRUE(terminal.wait_for_text("Press keys; q ends.")) << terminal.dump();
  std::string codes = "codes:";
  for (const KeyCode& key_code : kKeyCodes) {
    terminal.key(key_code.key, c.encoding);
    codes += " " + std::to_string(key_code.code);
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(3) == codes; }, milliseconds(3000)))
        << "after " << key_code.code << "\n"
        << terminal.dump();
  }
  terminal.type("q");
  EXPECT_EQ(terminal.wait_for_exit(), ExitStatus::exited(0)) << terminal.dump();
}

INSTANTIATE_TEST_SUITE_P(Encodings, ConsoleKeys,
                         ::testing::Values(KeysCase{"XtermOnPcScreen", "pc", Encoding::Xterm},
                                           KeysCase{"LinuxConsoleOnPcScreen", "pc", Encoding::LinuxConsole},
                                           KeysCase{"XtermOnAnsiTerminal", "ansi", Encoding::Xterm},
                                           KeysCase{"LinuxConsoleOnAnsiTerminal", "ansi",
                                                    Encoding::LinuxConsole}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace e2e
