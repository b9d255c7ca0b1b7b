// Windows: clamping of the box, the box drawn and recorded in the window's shadow,
// window-relative positions, the tenth window, closing that restores every covered
// cell from the windows below, in both stacking orders, and the terminal stream
// painted again from all the shadows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/cell_writers.h"
#include "console/console_fixture.h"
#include "platform/dos_system_fake.h"

namespace console {
namespace {

// Each test starts on a PC screen with recording on. Tests that need the terminal stream or no
// recording switch over themselves.
class Windows : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    use_pc_screen();
    shadow_recording_level() = 1;
  }

  // A full screen of text in several attribute flags, recorded in window 0's shadow.
  void paint_background() {
    for (int16_t row = 0; row < 24; ++row) {
      // The format pads and cuts to exactly 80 characters, so every cell of the row is written,
      // and row % 4 gives neighbouring rows different flags. A restore that takes a cell from the
      // wrong row or loses its flags then shows up.
      print_at(row, 0, static_cast<uint8_t>(row % 4), "%-80.80s",
               {"Row text: the quick brown fox jumps over the lazy dog 0123456789"});
    }
  }

  // All 24 * 80 = 1920 screen cells, attribute and character together, so that comparing two
  // snapshots also catches a wrong colour.
  static std::vector<uint16_t> snapshot() {
    std::vector<uint16_t> cells;
    for (int row = 0; row < 24; ++row)
      for (int column = 0; column < 80; ++column) cells.push_back(cell(row, column));
    return cells;
  }
};

TEST_F(Windows, BoxIsClampedToRow23AndColumn79) {
  ASSERT_EQ(open_window(20, 70, 10, 20, 0), 0);
  const WindowEntry& window = console_state().windows[1];
  EXPECT_EQ(window.origin_row, 20);
  EXPECT_EQ(window.origin_column, 70);
  EXPECT_EQ(window.last_row, 3) << "a box of rows 20 to 23";
  EXPECT_EQ(window.last_column, 9);
  EXPECT_EQ(window.shadow_size, 4 * 10 * 2);
  // A screen cell has the attribute in the high byte and the character in the low byte, the
  // reverse of a shadow cell. Flags 0 show as attribute 07 here.
  EXPECT_EQ(cell(23, 70), 0x0700 | 0xC0);
  EXPECT_EQ(cell(23, 79), 0x0700 | 0xD9);
  EXPECT_EQ(window_last_row(), 3);
  EXPECT_EQ(window_last_column(), 9);
}

TEST_F(Windows, BoxIsDrawnInTheFlagsAndRecordedInItsOwnShadow) {
  ASSERT_EQ(open_window(2, 10, 3, 5, 1), 0);
  EXPECT_EQ(screen_text(2, 10, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(screen_text(3, 10, 6), "\xB3    \xB3");
  EXPECT_EQ(screen_text(4, 10, 6), "\xB3    \xB3");
  EXPECT_EQ(screen_text(5, 10, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
  // Flags 1 show as attribute 70, while the shadow below keeps the flags themselves and not the
  // attribute.
  EXPECT_EQ(cell(2, 10) >> 8, 0x70);
  const WindowEntry& window = console_state().windows[1];
  EXPECT_EQ(shadow_cell(window, 0, 0), 0xDA01);
  // The inside of the box is recorded as real blanks, 0x20 in flags 1, and not left at 0. Closing
  // a window above it therefore brings back the box's own attribute.
  EXPECT_EQ(shadow_cell(window, 1, 1), 0x2001);
  EXPECT_EQ(shadow_cell(window, 3, 5), 0xD901);
  EXPECT_EQ(shadow_cell(console_state().windows[0], 2, 10), 0) << "the full screen's shadow is untouched";
}

TEST_F(Windows, PositionsInsideAWindowAreRelativeAndClamped) {
  open_window(5, 20, 4, 10, 0);
  print_at(1, 1, 0, "ab");
  EXPECT_EQ(screen_text(6, 21, 2), "ab");
  // Clamped to (4, 10) and added to the origin (5, 20), the position lands on screen cell (9, 30),
  // which happens to equal the arguments.
  print_at(9, 30, 0, "z");
  EXPECT_EQ(cell(9, 30) & 0xFF, 'z') << "row 9 clamps to the last row 4, column 30 to 10";
  EXPECT_EQ(shadow_cell(console_state().windows[1], 4, 10), 'z' << 8);
}

TEST_F(Windows, TenthWindowIsRefusedAndDrawsNothing) {
  // Windows 1 to 9 use up every entry. They cover only columns 0 to 5, so a tenth box drawn at
  // column 40 would change the snapshot.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(open_window(static_cast<int16_t>(i), 0, 2, 5, 0), 0);
  auto before = snapshot();
  EXPECT_EQ(open_window(10, 40, 3, 10, 0), -1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(current_window_number(), 9);
}

TEST_F(Windows, ClosingWithoutAWindowIsRefused) {
  EXPECT_EQ(close_window(), -1);
}

TEST_F(Windows, OverlappingWindowsRestoreTheScreenCellForCellInBothStackingOrders) {
  struct Box {
    int16_t top, left, last_row, last_column;
    uint8_t flags;
  };
  // Box a covers rows 3 to 13 and columns 5 to 45, box b rows 8 to 20 and columns 30 to 75. They
  // share rows 8 to 13 and columns 30 to 45, where closing must choose the window below instead of
  // the full screen.
  const Box a{3, 5, 10, 40, 1}, b{8, 30, 12, 45, 2};
  for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
    paint_background();
    auto screen = snapshot();
    open_window(first.top, first.left, first.last_row, first.last_column, first.flags);
    print_at(2, 2, 4, "inside the first window");
    auto with_first = snapshot();
    open_window(second.top, second.left, second.last_row, second.last_column, second.flags);
    // With b on top this text starts at screen cell (11, 33), inside the shared area, so it
    // overwrites cells of window a that only a's shadow can bring back.
    print_at(3, 3, 8, "inside the second");
    // Makes sure the second window changed the screen; without this the comparisons after closing
    // could pass with nothing restored.
    ASSERT_NE(snapshot(), with_first);
    EXPECT_EQ(close_window(), 0);
    EXPECT_EQ(snapshot(), with_first) << "closing the inner window shows the first one again";
    EXPECT_EQ(current_window_number(), 1);
    EXPECT_EQ(close_window(), 0);
    EXPECT_EQ(snapshot(), screen) << "closing the outer window shows the full screen again";
    EXPECT_EQ(current_window_number(), 0);
  }
}

TEST_F(Windows, ClosingRestoresBlanksWhereNothingWasRecorded) {
  // With the level at 0 the text reaches the screen but no shadow. The window opened next covers
  // columns 3 to 23, and so all 12 characters from column 4 on.
  shadow_recording_level() = 0;
  print_at(4, 4, 0, "not recorded");
  shadow_recording_level() = 1;
  open_window(3, 3, 4, 20, 0);
  close_window();
  EXPECT_EQ(screen_text(4, 4, 12), std::string(12, ' '));
}

TEST_F(Windows, RepaintRedrawsFromTheShadowInTheGivenFlags) {
  open_window(2, 2, 5, 20, 0);
  print_at(1, 1, 0, "repaint me");
  // Writes straight to the screen past the shadow. Screen cell (3, 3) is position (1, 1) of the
  // window at (2, 2), the first letter of the text.
  cell_write_colour(3, 3, 0x0758);  // something overwrote the screen
  // Column 99 is cut to the window's last column, 20. The text was recorded in flags 0, so
  // attribute 0F below can only come from the flags passed here.
  EXPECT_EQ(repaint_lines(1, 1, 1, 99, 2), 0);
  EXPECT_EQ(screen_text(3, 3, 10), "repaint me");
  EXPECT_EQ(cell(3, 3) >> 8, 0x0F) << "flags 2 are attribute 0F on this station";
}

// What an ANSI terminal shows after the console's output: cursor addresses
// ("ESC [ rr ; cc H") and the station's clear sequence ("ESC [ 2J") applied, attribute
// sequences skipped, characters written at the cursor.
struct AnsiScreen {
  std::vector<std::string> rows = std::vector<std::string>(24, std::string(80, ' '));
  int row = 0, column = 0;
  void apply(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\x1b') {
        // Characters outside the 24 by 80 screen are dropped, but the column still advances;
        // nothing wraps to the next row.
        if (row < 24 && column < 80) rows[row][column] = bytes[i];
        ++column;
        continue;
      }
      // A sequence runs up to its first H, J or m, which covers the cursor, clear and attribute
      // sequences handled here.
      size_t end = bytes.find_first_of("HJm", i);
      const std::string sequence = bytes.substr(i, end - i + 1);
      if (sequence == "\x1b[2J") rows.assign(24, std::string(80, ' '));
      // Terminal positions count from 1 and rows and columns here from 0: "ESC [ 4 ; 19 H" becomes
      // row 3, column 18.
      if (bytes[end] == 'H') std::sscanf(sequence.c_str(), "\x1b[%d;%dH", &row, &column), --row, --column;
      i = end;
    }
  }
};

TEST_F(Windows, TheWholeTerminalStreamIsPaintedAgainFromTheShadows) {
  use_ansi_terminal();
  // Gives window 0 a cleared shadow before the first print, so the text outside the window can be
  // painted again later.
  reset_full_screen_shadow();
  print_at(2, 3, 0, "under the window");
  print_at(20, 0, 1, "bottom line");
  open_window(1, 10, 4, 30, 0);
  print_at(2, 2, 0, "inside");
  move_to(2, 8);
  flush_output();
  // Drops the output of the set-up, so that the next take_output holds the repaint alone.
  take_output();
  repaint_screen();
  const std::string out = take_output();
  EXPECT_EQ(out.rfind("\x1b[2J", 0), 0u) << "the station's clear-screen sequence first";
  AnsiScreen terminal;
  terminal.apply(out);
  // The text starts at column 3 and the window at column 10, which leaves seven characters, "under
  // t", in view.
  EXPECT_EQ(terminal.rows[2].substr(0, 10), "   under t") << "window 0 beside the window";
  // A last_column of 30 makes the box 31 cells wide: two corners and 29 line characters.
  EXPECT_EQ(terminal.rows[1].substr(10, 31), "+" + std::string(29, '-') + "+");
  EXPECT_EQ(terminal.rows[3].substr(10, 10), "| inside  ");
  EXPECT_EQ(terminal.rows[20].substr(0, 11), "bottom line");
  EXPECT_EQ(terminal.row, 3);
  EXPECT_EQ(terminal.column, 18) << "the cursor back where the window had it";
  EXPECT_EQ(current_window_number(), 1);
  EXPECT_EQ(shadow_recording_level(), 1);
  // Identical bytes the second time also show that the cursor, the flags and the current window
  // were put back.
  repaint_screen();
  EXPECT_EQ(take_output(), out) << "the shadows are read, not changed";
}

TEST_F(Windows, NoRepaintOfAPcScreenOrBeforeAnythingWasRecorded) {
  repaint_screen();
  EXPECT_EQ(take_output(), "") << "video memory is drawn by the display";
  use_ansi_terminal();
  shadow_recording_level() = 0;
  repaint_screen();
  EXPECT_EQ(take_output(), "");
}

TEST_F(Windows, RepaintWithoutShadowIsRefused) {
  EXPECT_EQ(repaint_lines(0, 0, 1, 1, 0), -1) << "nothing recorded on the full screen yet";
}

TEST_F(Windows, OpeningWithoutArenaMemoryEndsTheProgram) {
  platform::ScopedFakeDos dos;
  // Large blocks use up most of the arena and small ones the remainder, until not even 60 bytes
  // can be had. The full-screen window below asks for 3840.
  while (runtime::arena_alloc(4000) != runtime::kNullFar) {}
  while (runtime::arena_alloc(60) != runtime::kNullFar) {}
  // The fake system turns the end of the process into an exception that the test can catch.
  EXPECT_THROW(open_window(0, 0, 23, 79, 0), platform::FakeProcessEnd);
}

TEST_F(Windows, ShutdownFreesWindowsAndClosesADirectConsole) {
  open_window(1, 1, 3, 3, 0);
  open_window(2, 2, 3, 3, 0);
  console_shutdown();
  EXPECT_EQ(current_window_number(), 0);
  EXPECT_EQ(console_state().windows[1].shadow_size, 0);
  EXPECT_FALSE(console_initialised());
  EXPECT_EQ(runtime::console_open_flag(), 0);
}

TEST_F(Windows, ShutdownKeepsAStreamConsoleOpen) {
  // The terminal stream is video mode 0, the one case in which console_shutdown leaves the open
  // flag alone.
  use_ansi_terminal();
  console_shutdown();
  EXPECT_EQ(runtime::console_open_flag(), 1);
}

}  // namespace
}  // namespace console
