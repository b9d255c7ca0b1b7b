// Positioned output: move to in both modes (cursor-address forms), attribute flags in
// both modes, positioned print, clear line and the repeated-character text.
#include <gtest/gtest.h>

#include "console/cell_writers.h"
#include "console/console_fixture.h"

namespace console {
namespace {

using PositionedOutput = ConsoleTest;

// The cases vary number form, order and row offset; the column offset stays 1, so column 10 goes
// out as 11. Row 5 with offset 32 is 37, written 037 in form 3 and as a single byte in form 1.
TEST_F(PositionedOutput, StreamCursorAddressForms) {
  struct Case {
    uint8_t number_form;
    uint8_t row_first;
    uint8_t row_offset;
    int16_t row, column;
    std::string expected;
  };
  const Case cases[] = {
      {2, 'Y', 1, 5, 10, "\x1b[06;11H"},
      {3, 'Y', 32, 5, 10, std::string("\x1b[037;011H")},
      {2, 'N', 1, 5, 10, "\x1b[11;06H"},
      {1, 'Y', 32, 5, 10, std::string("\x1b[") + char(37) + ";" + char(11) + "H"},
      {2, 'Y', 1, 24, 79, "\x1b[25;80H"},
  };
  for (const Case& c : cases) {
    use_ansi_terminal(c.number_form);
    console::station_record()[console::station::kRowFirst] = c.row_first;
    console::station_record()[console::station::kRowOffset] = c.row_offset;
    move_to(c.row, c.column);
    flush_output();
    EXPECT_EQ(take_output(), c.expected) << "form " << int(c.number_form) << " marker " << c.row_first;
  }
}

TEST_F(PositionedOutput, DirectMoveSetsLogicalAndHardwareCursor) {
  use_pc_screen();
  move_to(7, 33);
  EXPECT_EQ(console_state().cursor_row, 7);
  EXPECT_EQ(console_state().cursor_column, 33);
  EXPECT_EQ(platform::bios_cursor().row, 7);
  EXPECT_EQ(platform::bios_cursor().column, 33);
  // Direct mode places the cursor through the BIOS, so the terminal stream stays empty.
  EXPECT_EQ(console.fake.output, "");
}

TEST_F(PositionedOutput, StreamAttributeSequences) {
  use_ansi_terminal();
  // Flags 23h are bits 0, 1 and 5: the sequence of bit 0 replaces the normal one, then those of
  // bits 1 and 5 follow in ascending order.
  const std::pair<uint8_t, std::string> cases[] = {
      {0, "\x1b[0m"},    {1, "\x1b[7m"}, {6, "\x1b[0m\x1b[1m\x1b[4m"}, {0x23, "\x1b[7m\x1b[1m\x1b[3m"},
      {0x41, "\x1b[7m"},  // bit 6 is not an attribute
  };
  for (const auto& [flags, expected] : cases) {
    set_attributes(flags);
    EXPECT_EQ(take_output(), expected) << "flags " << int(flags);
    EXPECT_EQ(console_state().attribute_flags, flags & 0x3F);
  }
}

TEST_F(PositionedOutput, DirectAttributeIsThatOfTheHighestSetBit) {
  use_pc_screen();
  // 21h has bits 0 and 5 set and gives 2F00h, the attribute of bit 5 in the high byte, not the
  // 7000h of bit 0.
  const std::pair<uint8_t, uint16_t> cases[] = {
      {0, 0x0700}, {1, 0x7000}, {3, 0x0F00}, {0x21, 0x2F00}, {0x10, 0x0E00}};
  for (const auto& [flags, word] : cases) {
    set_attributes(flags);
    EXPECT_EQ(attribute_word(), word) << "flags " << int(flags);
  }
}

// The three prints build on each other: the first leaves flags 1 current, so the next two send
// only an address and their text.
TEST_F(PositionedOutput, AttributesAreSentOnlyWhenTheyChange) {
  use_ansi_terminal();
  print_at(0, 0, 1, "a");
  EXPECT_EQ(take_output(), "\x1b[01;01H\x1b[7ma");
  print_at(0, 1, 1, "b");
  EXPECT_EQ(take_output(), "\x1b[01;02Hb");
  print_at(0, 2, 0x41, "c");
  EXPECT_EQ(take_output(), "\x1b[01;03Hc") << "the upper-case bit of field flags is not an attribute";
}

// Differs from print_text, which puts a carriage return before each line feed.
TEST_F(PositionedOutput, PrintAtDoesNotTranslateLineFeeds) {
  use_ansi_terminal();
  print_at(1, 1, 0, "a\nb");
  EXPECT_EQ(take_output(), "\x1b[02;02Ha\nb");
}

TEST_F(PositionedOutput, ClearLineWidths) {
  use_pc_screen();
  // Filled with # first, so that a blank shows what clear_line wrote and a remaining # what it
  // left alone.
  for (int row = 0; row < 25; ++row) print_at(static_cast<int16_t>(row), 0, 0, "%80r", {'#'});
  EXPECT_EQ(clear_line(5), 5);
  EXPECT_EQ(screen_text(5), std::string(80, ' '));
  EXPECT_EQ(clear_line(23), 23);
  EXPECT_EQ(screen_text(23), std::string(79, ' ') + "#") << "79 columns on row 23";
  EXPECT_EQ(screen_text(22), std::string(80, '#'));
}

// Each result is compared before the next call overwrites the shared text.
TEST_F(PositionedOutput, RepeatCharacter) {
  EXPECT_STREQ(repeat_char('-', 5), "-----");
  EXPECT_STREQ(repeat_char('x', 0), "");
  EXPECT_STREQ(repeat_char('x', -4), "");
  EXPECT_EQ(std::string(repeat_char('=', 400)), std::string(255, '=')) << "larger counts are cut to 255";
}

}  // namespace
}  // namespace console
