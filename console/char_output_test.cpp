// Character output: the stream buffer, print at cursor, direct output with its wrap
// and scroll at row 23, and shadow recording on the window's own cursor.
#include <gtest/gtest.h>

#include "console/cell_writers.h"
#include "console/console_fixture.h"

namespace console {
namespace {

using CharOutput = ConsoleTest;

// The fixture leaves the console-open flag at 0, so put_char takes the buffered stream path here.
// Byte 80 only fills the buffer; the flush waits until byte 81 needs room.
TEST_F(CharOutput, StreamBufferGoesOutWhenFullAndOnFlush) {
  for (int i = 0; i < 80; ++i) put_char('a');
  EXPECT_EQ(console.fake.output, "") << "80 bytes fit in the buffer";
  put_char('b');
  EXPECT_EQ(console.fake.output, std::string(80, 'a')) << "the 81st byte flushes the full buffer first";
  flush_output();
  EXPECT_EQ(console.fake.output, std::string(80, 'a') + "b");
  EXPECT_EQ(console_state().stream_count, 0);
}

TEST_F(CharOutput, StreamModeKeepsControlCharactersAndPrintTextAddsReturns) {
  // The result counts formatted characters, a, LF, b, BEL, 7 and LF, so it is 6 although the two
  // added returns make 8 bytes of output.
  EXPECT_EQ(print_text("a\nb\a%d\n", {7}), 6);
  EXPECT_EQ(console.fake.output, "a\r\nb\a7\r\n");
}

TEST_F(CharOutput, StreamModeWhileTheConsoleIsNotOpenEvenOnAPcScreen) {
  use_pc_screen();
  runtime::console_open_flag() = 0;
  print_text("x");
  EXPECT_EQ(console.fake.output, "x");
  EXPECT_EQ(cell(0, 0), platform::kBlankCell);
}

TEST_F(CharOutput, DirectModeWritesCellsInTheAttributeWord) {
  use_pc_screen();
  set_attributes(1);
  print_text("AB");
  EXPECT_EQ(cell(0, 0), 0x7041);
  EXPECT_EQ(cell(0, 1), 0x7042);
  EXPECT_EQ(console.fake.output, "") << "nothing goes to the stream in direct mode";
}

TEST_F(CharOutput, DirectControlCharacters) {
  use_pc_screen();
  move_to(3, 5);
  // Traced from column 5: a lands in 5, b in 6, the backspace returns to 6 where c replaces b, and
  // the return sends d to column 0.
  print_text("ab\bc\rd");
  EXPECT_EQ(screen_text(3, 0, 8), "d    ac ");
  put_char('\a');
  EXPECT_EQ(console.fake.bells, 1);
  put_char(1);  // other control codes do nothing
  EXPECT_EQ(console_state().cursor_column, 1);
  move_to(3, 0);
  put_char('\b');
  EXPECT_EQ(console_state().cursor_column, 0) << "backspace stops at column 0";
  put_char('\n');
  EXPECT_EQ(console_state().cursor_row, 4);
  EXPECT_EQ(console_state().cursor_column, 0);
}

TEST_F(CharOutput, WrapPastRow23ScrollsAndLeavesTheCursorOnRow23Column1) {
  use_pc_screen();
  print_at(22, 0, 0, "upper");
  cell_write_colour(24, 0, 0x0742);
  EXPECT_EQ(platform::video_read_word(platform::kColourSegment, 3840), 0x0742) << "row 24 is offset 3840";
  // X fills column 79 and the cursor rests at 80; the wrap waits for the next character. Y then
  // scrolls the rows above 24 up by one, goes to column 0 and leaves the cursor at 1.
  move_to(23, 79);
  put_char('X');
  EXPECT_EQ(console_state().cursor_column, 80);
  put_char('Y');
  EXPECT_EQ(console_state().cursor_row, 23);
  EXPECT_EQ(console_state().cursor_column, 1);
  EXPECT_EQ(screen_text(21, 0, 5), "upper");
  EXPECT_EQ(cell(22, 79), 0x0700 | 'X');
  EXPECT_EQ(screen_text(23), "Y" + std::string(79, ' '));
  EXPECT_EQ(cell(24, 0), 0x0742) << "the scroll never moves row 24";
  EXPECT_EQ(platform::bios_cursor().row, 23);
}

TEST_F(CharOutput, LineFeedOnRow23ScrollsAndKeepsRow23) {
  use_pc_screen();
  print_at(23, 0, 0, "last");
  put_char('\n');
  EXPECT_EQ(console_state().cursor_row, 23);
  EXPECT_EQ(screen_text(22, 0, 4), "last");
  EXPECT_EQ(screen_text(23, 0, 4), "    ");
}

TEST_F(CharOutput, ShadowRecordsOnlyWhileTheLevelIsAboveZero) {
  // After set-up window 0 has shadow_size 0, so shadow_cell answers 0 without reading the fixed
  // area.
  print_text("ab");
  EXPECT_EQ(shadow_cell(console_state().windows[0], 0, 0), 0) << "level 0: nothing recorded";
  shadow_recording_level() = 1;
  set_attributes(5);
  print_at(2, 78, 5, "xyz");
  const WindowEntry& screen = console_state().windows[0];
  EXPECT_EQ(screen.shadow_size, 3840);
  // Shadow cells hold the character high and the flags low, the reverse of a video cell such as
  // 0x7041.
  EXPECT_EQ(shadow_cell(screen, 2, 78), 'x' << 8 | 5);
  EXPECT_EQ(shadow_cell(screen, 2, 79), 'y' << 8 | 5);
  EXPECT_EQ(shadow_cell(screen, 3, 0), 'z' << 8 | 5) << "wraps past the last column";
}

TEST_F(CharOutput, ShadowCursorStopsAtTheLastRowAndIgnoresRow24) {
  shadow_recording_level() = 1;
  // Both line feeds keep the shadow cursor on row 23 and put it at column 0, so b replaces a.
  print_at(23, 0, 0, "a\n\nb");
  const WindowEntry& screen = console_state().windows[0];
  EXPECT_EQ(shadow_cell(screen, 23, 0), 'b' << 8) << "line feeds stop on the last row";
  print_at(24, 0, 0, "row 24 is not part of the full screen's shadow");
  EXPECT_EQ(shadow_cell(screen, 23, 0), 'b' << 8);
}

}  // namespace
}  // namespace console
