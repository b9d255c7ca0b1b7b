// What the console costs on a terminal after the first paint: the bytes that typing
// one character into a field sends, and the cells that closing a window redraws. The
// real terminal console (renderer, keyboard decoder) runs over a terminal that counts
// what it receives. The figures are printed:
//   ./console_console_tests --gtest_filter='TerminalBytes*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "console/console_fixture.h"

namespace console {
namespace {

class TerminalBytes : public ConsoleTest {
 protected:
  TerminalBytes() : terminal(screen.port(), true, true) {}

  void SetUp() override {
    ConsoleTest::SetUp();
    platform::set_console_io(&terminal);
    use_pc_screen();
    use_pc_key_definitions();
    shadow_recording_level() = 1;
    for (int16_t row = 0; row < 24; ++row)
      print_at(row, 0, static_cast<uint8_t>(row % 3), "%-80.80s",
               {"Text on the full screen, line after line, in three attribute flags"});
    ASSERT_GT(sent.size(), 2000u) << "the first paint went out";
    sent.clear();
  }
  void TearDown() override { platform::set_console_io(&console.fake); }

  // Cells a stretch of terminal output draws, by following its cursor addresses and
  // moves along the row.
  static std::vector<std::pair<int, int>> drawn_cells(const std::string& bytes) {
    std::vector<std::pair<int, int>> cells;
    int row = 0, column = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
      unsigned char byte = static_cast<unsigned char>(bytes[at]);
      if (byte == '\b') {
        --column;
      } else if (byte == 0x1B) {
        size_t end = bytes.find_first_of("HmJCD", at);
        int count = std::atoi(bytes.c_str() + at + 2);
        if (bytes[end] == 'H') std::sscanf(bytes.c_str() + at, "\x1b[%d;%dH", &row, &column);
        if (bytes[end] == 'C') column += count;
        if (bytes[end] == 'D') column -= count;
        at = end;
      } else if ((byte & 0xC0) != 0x80) {  // not the rest of a UTF-8 glyph
        cells.emplace_back(row - 1, column - 1);
        ++column;
      }
    }
    return cells;
  }

  platform::ScriptedTerminal screen;
  std::string& sent = screen.sent;
  std::deque<int>& keys = screen.keys;
  std::vector<size_t>& read_marks = screen.read_marks;
  platform::TerminalConsoleIo terminal;
};

TEST_F(TerminalBytes, TypingOneCharacterIntoAFieldSendsAtMost16Bytes) {
  for (bool insert : {false, true}) {
    char buffer[8] = "ABCD";
    keys.clear();
    read_marks.clear();
    if (insert) keys = {0x1B, '[', '2', '0', '~'};  // F9: insert mode
    keys.push_back('x');
    keys.push_back('\r');
    edit_field(5, 10, 0, 6, buffer);
    size_t before = read_marks[read_marks.size() - 2], after = read_marks.back();
    size_t bytes = after - before;
    std::cout << "[ figures  ] typing one character into a field (" << (insert ? "insert" : "change")
              << " mode): " << bytes << " bytes\n";
    EXPECT_LE(bytes, 16u) << testing::PrintToString(sent.substr(before, bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_STREQ(buffer, insert ? "xABCD" : "x");
  }
}

TEST_F(TerminalBytes, ClosingAWindowRedrawsOnlyTheCellsItCovered) {
  const int top = 6, left = 12, last_row = 7, last_column = 30;
  open_window(top, left, last_row, last_column, 2);
  print_at(2, 2, 4, "inside");
  sent.clear();
  close_window();
  std::vector<std::pair<int, int>> cells = drawn_cells(sent);
  int covered = (last_row + 1) * (last_column + 1);
  std::cout << "[ figures  ] closing a window of " << covered << " cells: " << sent.size() << " bytes, "
            << cells.size() << " cells drawn\n";
  EXPECT_LE(static_cast<int>(cells.size()), covered);
  EXPECT_GT(cells.size(), 0u);
  for (auto [row, column] : cells) {
    EXPECT_TRUE(row >= top && row <= top + last_row && column >= left && column <= left + last_column)
        << "cell " << row << "," << column << " lies outside the window";
  }
  sent.clear();
  flush_output();
  EXPECT_EQ(sent, "") << "nothing is left to send";
}

}  // namespace
}  // namespace console
