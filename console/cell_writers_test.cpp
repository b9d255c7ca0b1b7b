// Video and cursor primitives: presence tests, writer selection with the mode byte
// written back, the three writers, scroll and clear.
#include <gtest/gtest.h>

#include "console/cell_writers.h"
#include "console/console_fixture.h"

namespace console {
namespace {

using CellWriters = ConsoleTest;

// Each row gives a requested mode, which memories answer, and the mode and writer expected from
// them. The checks cover the return value, the byte written back and the writer in use, since a
// caller may rely on any of the three. Mode 5 stands for values outside the known range and must
// end as 3 even when both memories answer.
TEST_F(CellWriters, SelectionByModeAndPresentMemory) {
  struct Case {
    uint8_t mode;
    bool mono, colour;
    uint8_t chosen;
    CellWriter writer;
  };
  const Case cases[] = {
      {1, false, true, 2, cell_write_colour},  // mono preferred, only colour answers
      {1, true, true, 1, cell_write_mono},    {1, true, false, 1, cell_write_mono},
      {1, false, false, 3, cell_write_bios},  {2, true, true, 2, cell_write_colour},
      {2, true, false, 1, cell_write_mono},   {2, false, false, 3, cell_write_bios},
      {5, true, true, 3, cell_write_bios},    {3, true, true, 3, cell_write_bios},
  };
  for (const Case& c : cases) {
    platform::set_video_presence(c.mono, c.colour);
    // The mode is set again for every case, because the previous selection has overwritten it with
    // its own result.
    console::station_record()[console::station::kVideoMode] = c.mode;
    EXPECT_EQ(select_cell_writer(), c.chosen) << "mode " << int(c.mode);
    EXPECT_EQ(console::station_byte(console::station::kVideoMode), c.chosen);
    EXPECT_EQ(current_cell_writer(), c.writer) << "mode " << int(c.mode);
  }
}

// The fixture clears the station record before each test, so the mode byte is already 0 here.
TEST_F(CellWriters, ModeZeroSelectsNothing) {
  EXPECT_EQ(select_cell_writer(), 0);
  EXPECT_EQ(console::station_byte(console::station::kVideoMode), 0);
}

// The cursor starts at 9, 9 so that the homing is visible, and 0x1E must arrive in the high byte
// of the attribute word.
TEST_F(CellWriters, SelectionHomesTheCursorAndTakesTheBaseAttribute) {
  console_state().cursor_row = 9;
  console_state().cursor_column = 9;
  console::station_record()[console::station::kAttributeNormal] = 0x1E;
  console::station_record()[console::station::kVideoMode] = 2;
  select_cell_writer();
  EXPECT_EQ(console_state().cursor_row, 0);
  EXPECT_EQ(console_state().cursor_column, 0);
  EXPECT_EQ(attribute_word(), 0x1E00);
}

TEST_F(CellWriters, PresenceTestsLeaveTheMemoryAsItWas) {
  platform::set_video_presence(false, true);
  // A non-zero cell is placed at offset 0, the very word the probe overwrites, so a missing
  // restore would show.
  cell_write_colour(0, 0, 0x1741);
  EXPECT_EQ(colour_memory_present(), 1);
  EXPECT_EQ(mono_memory_present(), 0);
  EXPECT_EQ(cell(0, 0), 0x1741);
  platform::set_video_presence(true, false);
  EXPECT_EQ(colour_memory_present(), 0);
  EXPECT_EQ(mono_memory_present(), 1);
}

// Offsets are checked as plain numbers: row 24 starts at 24 x 160 = 3840, and row 258, column 259
// wraps to row 2, column 3.
TEST_F(CellWriters, DirectWritersAddressRowsAndColumnsModulo256) {
  platform::set_video_presence(true, true);
  cell_write_colour(24, 0, 0x0758);
  EXPECT_EQ(platform::video_read_word(platform::kColourSegment, 3840), 0x0758);
  cell_write_colour(256 + 2, 256 + 3, 0x0759);
  EXPECT_EQ(platform::video_read_word(platform::kColourSegment, 160 * 2 + 6), 0x0759);
  cell_write_mono(1, 1, 0x705A);
  EXPECT_EQ(platform::video_read_word(platform::kMonoSegment, 162), 0x705A);
  // The same offset in the other segment must still be blank, which shows that the writers do not
  // share memory.
  EXPECT_EQ(platform::video_read_word(platform::kColourSegment, 162), platform::kBlankCell);
  cell_write_colour(200, 200, 0x0741);  // beyond the 4096 bytes: nothing answers, nothing breaks
  EXPECT_EQ(platform::bios_cursor().row, 0) << "direct writers leave the hardware cursor";
}

// The cursor stays on the written cell and does not advance to column 5.
TEST_F(CellWriters, BiosWriterMovesTheHardwareCursor) {
  cell_write_bios(3, 4, 0x1F41);
  EXPECT_EQ(cell(3, 4), 0x1F41);
  EXPECT_EQ(platform::bios_cursor().row, 3);
  EXPECT_EQ(platform::bios_cursor().column, 4);
}

TEST_F(CellWriters, ScrollMovesRows1To23UpAndBlanksRow23InTheWordsAttribute) {
  // Each row gets its own value, 0x0741 for row 0 up to 0x0759 for row 24, so a moved row can be
  // recognised.
  for (int row = 0; row < 25; ++row)
    cell_write_colour(static_cast<int16_t>(row), 0, static_cast<int16_t>(0x0741 + row));
  scroll_up(0x1E00);
  EXPECT_EQ(cell(0, 0), 0x0742);
  // Row 22 now holds what row 23 had, 0x0758.
  EXPECT_EQ(cell(22, 0), 0x0741 + 23);
  EXPECT_EQ(cell(23, 0), 0x1E20);
  EXPECT_EQ(cell(23, 79), 0x1E20);
  // Row 24 lies outside the scrolled area and keeps 0x0759.
  EXPECT_EQ(cell(24, 0), 0x0741 + 24);
}

TEST_F(CellWriters, ClearBlanksAll25Rows) {
  // Column 79 is filled and later checked with column 0, so both edges of the cleared area are
  // covered, down to row 24.
  for (int row = 0; row < 25; ++row) cell_write_colour(static_cast<int16_t>(row), 79, 0x4F41);
  clear_screen(0x0700);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(cell(row, 0), 0x0720);
    EXPECT_EQ(cell(row, 79), 0x0720);
  }
}

TEST_F(CellWriters, BeepRingsTheBell) {
  beep();
  // The fake console counts the bell, so the test needs no sound.
  EXPECT_EQ(console.fake.bells, 1);
}

}  // namespace
}  // namespace console
