// The video and cursor primitives (see cell_writers.h).
#include "console/cell_writers.h"

#include "console/console_state.h"
#include "console/station_record.h"
#include "platform/video.h"

namespace console {
namespace {

// Writes character cells to the screen through one of three writers, the station's video mode byte
// deciding which. select_cell_writer probes the video memory, then keeps its choice both in this
// shared pointer and in the station record; current_cell_writer hands the pointer out. The two
// memory writers store straight into a video segment and leave the hardware cursor alone, while
// the BIOS writer has to move it.
CellWriter writer = cell_write_bios;

// Row and column are taken modulo 256; row r is 10 x r paragraphs into the segment.
uint32_t cell_offset(int16_t row, int16_t column) {
  // A cell takes two bytes, so row 2, column 3 lies at 320 + 6 = 326, and row 258 wraps to the
  // same place.
  return 160u * static_cast<uint8_t>(row) + 2u * static_cast<uint8_t>(column);
}

int16_t direct_write(uint16_t segment, int16_t row, int16_t column, int16_t cell) {
  platform::video_write_word(segment, cell_offset(row, column), static_cast<uint16_t>(cell));
  return 0;
}

// The unsigned cast keeps an attribute with its top bit set from being shifted as a negative
// number: 0x9F41 gives 0x9F.
uint8_t high_byte(int16_t word) {
  return static_cast<uint8_t>(static_cast<uint16_t>(word) >> 8);
}

// Save the word at offset 0, store 0, increment and decrement the byte: memory that
// answers reads 0 again. The saved word goes back in either case.
int16_t memory_present(uint16_t segment) {
  uint16_t saved = platform::video_read_word(segment, 0);
  platform::video_write_word(segment, 0, 0);
  platform::video_write_byte(segment, 0, static_cast<uint8_t>(platform::video_read_byte(segment, 0) + 1));
  platform::video_write_byte(segment, 0, static_cast<uint8_t>(platform::video_read_byte(segment, 0) - 1));
  // The result is taken before the saved word goes back, since that write replaces the byte under
  // test.
  int16_t present = platform::video_read_byte(segment, 0) == 0 ? 1 : 0;
  platform::video_write_word(segment, 0, saved);
  return present;
}

}  // namespace

int16_t cell_write_mono(int16_t row, int16_t column, int16_t cell) {
  return direct_write(platform::kMonoSegment, row, column, cell);
}

int16_t cell_write_colour(int16_t row, int16_t column, int16_t cell) {
  return direct_write(platform::kColourSegment, row, column, cell);
}

int16_t cell_write_bios(int16_t row, int16_t column, int16_t cell) {
  // The BIOS call takes no position and writes at the hardware cursor, so the cursor must be moved
  // first.
  set_cursor(row, column);
  platform::bios_write_char_attribute(static_cast<uint8_t>(cell & 0xFF), high_byte(cell));
  return 0;
}

int16_t set_cursor(int16_t row, int16_t column) {
  platform::bios_set_cursor(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
  return 0;
}

int16_t scroll_up(int16_t attribute_word) {
  // The rectangle ends at row 23, so text on row 24 stays put.
  platform::bios_scroll_up(1, high_byte(attribute_word), 0, 0, 23, 79);
  return 0;
}

int16_t clear_screen(int16_t attribute_word) {
  // A line count of 0 makes the BIOS blank the whole rectangle instead of moving it.
  platform::bios_scroll_up(0, high_byte(attribute_word), 0, 0, 24, 79);
  return 0;
}

int16_t beep() {
  platform::bios_teletype(7);
  return 0;
}

int16_t colour_memory_present() {
  return memory_present(platform::kColourSegment);
}
int16_t mono_memory_present() {
  return memory_present(platform::kMonoSegment);
}

CellWriter current_cell_writer() {
  return writer;
}

int16_t select_cell_writer() {
  uint8_t* mode = console::station_record() + console::station::kVideoMode;
  // Mode 0 returns before anything changes: writer, logical cursor and attribute word stay as they
  // were.
  if (*mode == kVideoModeStream) return kVideoModeStream;
  uint8_t chosen = kVideoModeBios;
  // The requested memory is tried first, then the other kind. Any other non-zero mode, such as 5,
  // keeps the BIOS choice.
  if (*mode == kVideoModeMono) {
    chosen = mono_memory_present()     ? kVideoModeMono
             : colour_memory_present() ? kVideoModeColour
                                       : kVideoModeBios;
  } else if (*mode == kVideoModeColour) {
    chosen = colour_memory_present() ? kVideoModeColour
             : mono_memory_present() ? kVideoModeMono
                                     : kVideoModeBios;
  }
  if (chosen == kVideoModeMono) {
    writer = cell_write_mono;
    platform::video_set_active_segment(platform::kMonoSegment);
  } else if (chosen == kVideoModeColour) {
    writer = cell_write_colour;
    platform::video_set_active_segment(platform::kColourSegment);
  } else {
    writer = cell_write_bios;
  }
  *mode = chosen;
  ConsoleState& state = console_state();
  state.cursor_row = 0;
  state.cursor_column = 0;
  // The base attribute goes into the high byte, 0x1E giving 0x1E00, so that a character can be
  // ORed into the low byte.
  state.attribute_word =
      static_cast<uint16_t>(console::station_byte(console::station::kAttributeNormal) << 8);
  return chosen;
}

}  // namespace console
