// The PC text video memory and video BIOS services (see video.h).
#include "platform/video.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console_io.h"

namespace platform {
namespace {

// The answers flag governs only the CPU's byte and word access. The BIOS services and the
// display's view reach the bytes whether or not the segment answers.
struct VideoSegment {
  uint8_t bytes[kVideoMemoryBytes];
  bool answers;
};

VideoSegment mono_memory{{}, false};
VideoSegment colour_memory{{}, true};
uint16_t active_segment = kColourSegment;
CursorPosition cursor;
bool powered_on = false;

void fill_blank(VideoSegment& segment) {
  for (size_t at = 0; at + 1 < kVideoMemoryBytes; at += 2) {
    segment.bytes[at] = kBlankCell & 0xFF;
    segment.bytes[at + 1] = kBlankCell >> 8;
  }
}

// Runs its body once, on first use, so that code running before main already finds blank cells.
// Only video_reset clears the flag to have them filled again.
void power_on() {
  if (powered_on) return;
  powered_on = true;
  fill_blank(mono_memory);
  fill_blank(colour_memory);
}

// The installation's choice of the memory that answers: ZPAY_VIDEO_MEMORY = colour
// (the default), mono, both or none.
void take_presence_setting() {
  const char* setting = std::getenv("ZPAY_VIDEO_MEMORY");
  if (setting == nullptr) return;
  std::string_view chosen(setting);
  // Any other word, colour included, matches none of the tests and leaves the starting state,
  // which is colour only.
  if (chosen == "mono") set_video_presence(true, false);
  if (chosen == "both") set_video_presence(true, true);
  if (chosen == "none") set_video_presence(false, false);
}

// Constructed before main, so the setting holds from the start of the program. A later video_reset
// goes back to colour only without reading it again.
struct PresenceSettingAtStart {
  PresenceSettingAtStart() { take_presence_setting(); }
} presence_setting_at_start;

VideoSegment* segment_of(uint16_t segment) {
  power_on();
  if (segment == kMonoSegment) return &mono_memory;
  if (segment == kColourSegment) return &colour_memory;
  return nullptr;
}

// The result of segment_of needs no null check: active_segment is only ever set to one of the two
// known segments.
uint8_t* active_bytes() {
  return segment_of(active_segment)->bytes;
}

// The limit is the end of the memory, not the edge of the screen, and both bytes of the cell must
// fit. Row 24, column 79 is offset 3998; an offset of 4096 or more gives null.
uint8_t* cell_at(uint8_t row, uint8_t column) {
  size_t offset = kBytesPerRow * row + 2u * column;
  return offset + 1 < kVideoMemoryBytes ? active_bytes() + offset : nullptr;
}

}  // namespace

// Colour wins when both answer and also when neither does; the monochrome segment becomes active
// only when it alone answers.
void set_video_presence(bool mono, bool colour) {
  power_on();
  mono_memory.answers = mono;
  colour_memory.answers = colour;
  active_segment = (colour || !mono) ? kColourSegment : kMonoSegment;
}

uint8_t video_read_byte(uint16_t segment, uint32_t offset) {
  VideoSegment* memory = segment_of(segment);
  if (memory == nullptr || !memory->answers || offset >= kVideoMemoryBytes) return 0xFF;
  return memory->bytes[offset];
}

void video_write_byte(uint16_t segment, uint32_t offset, uint8_t value) {
  VideoSegment* memory = segment_of(segment);
  if (memory == nullptr || !memory->answers || offset >= kVideoMemoryBytes) return;
  memory->bytes[offset] = value;
}

// Low byte first, as the CPU stores words. Each byte is checked on its own, so a word at offset
// 4095 has FF as its high byte.
uint16_t video_read_word(uint16_t segment, uint32_t offset) {
  return static_cast<uint16_t>(video_read_byte(segment, offset) | video_read_byte(segment, offset + 1) << 8);
}

void video_write_word(uint16_t segment, uint32_t offset, uint16_t value) {
  video_write_byte(segment, offset, static_cast<uint8_t>(value & 0xFF));
  video_write_byte(segment, offset + 1, static_cast<uint8_t>(value >> 8));
}

void video_set_active_segment(uint16_t segment) {
  if (segment_of(segment) != nullptr) active_segment = segment;
}

uint16_t video_active_segment() {
  return active_segment;
}

const uint8_t* video_memory(uint16_t segment) {
  VideoSegment* memory = segment_of(segment);
  return memory != nullptr ? memory->bytes : nullptr;
}

// The position is stored before the console is told, so a console that asks for bios_cursor during
// the call gets the new one.
void bios_set_cursor(uint8_t row, uint8_t column) {
  cursor = CursorPosition{row, column};
  console_io().display_cursor_placed();
}

CursorPosition bios_cursor() {
  return cursor;
}

// Leaves the cursor where it is, unlike the teletype service.
void bios_write_char_attribute(uint8_t character, uint8_t attribute) {
  if (uint8_t* cell = cell_at(cursor.row, cursor.column)) {
    cell[0] = character;
    cell[1] = attribute;
  }
}

void bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
  if (bottom >= kScreenRows) bottom = kScreenRows - 1;
  if (right >= kScreenColumns) right = kScreenColumns - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  size_t width_bytes = 2u * (right - left + 1);
  // Rows go from the top down, so each source row is copied before it is overwritten. With lines =
  // 1 on the full screen, row 0 takes row 1 and so on, and row 24 is blanked. With lines equal to
  // the height every row is blanked.
  for (int row = top; row <= bottom; ++row) {
    uint8_t* target = active_bytes() + kBytesPerRow * row + 2u * left;
    int source_row = row + lines;
    if (source_row <= bottom) {
      std::memmove(target, active_bytes() + kBytesPerRow * source_row + 2u * left, width_bytes);
    } else {
      for (size_t at = 0; at < width_bytes; at += 2) {
        target[at] = ' ';
        target[at + 1] = attribute;
      }
    }
  }
}

void bios_teletype(uint8_t character) {
  switch (character) {
    case 7:
      console_io().display_bell();
      return;
    case 8:
      // Backspace stops at column 0 and erases nothing.
      if (cursor.column > 0) --cursor.column;
      return;
    case 10:
      break;
    case 13:
      cursor.column = 0;
      return;
    default:
      // Only the character changes; the cell keeps the attribute it had.
      if (uint8_t* cell = cell_at(cursor.row, cursor.column)) cell[0] = character;
      // A character in column 79 wraps at once: the column becomes 80, returns to 0 and the code
      // goes on as for a line feed.
      if (++cursor.column < kScreenColumns) return;
      cursor.column = 0;
      break;
  }
  // Line feed, or the end of a row: next row, scrolling the whole screen at the
  // bottom with the attribute of the cell under the cursor, as the BIOS does.
  if (cursor.row + 1 < kScreenRows) {
    ++cursor.row;
    return;
  }
  // After a wrap the column is already 0, so the attribute comes from the first cell of the bottom
  // row; after a plain line feed it comes from the current column.
  uint8_t* under_cursor = cell_at(cursor.row, cursor.column);
  bios_scroll_up(1, under_cursor != nullptr ? under_cursor[1] : 0x07, 0, 0, kScreenRows - 1,
                 kScreenColumns - 1);
}

void video_reset() {
  // Clearing the flag makes power_on blank both memories again; otherwise it would return at once.
  powered_on = false;
  power_on();
  mono_memory.answers = false;
  colour_memory.answers = true;
  active_segment = kColourSegment;
  cursor = CursorPosition{};
}

}  // namespace platform
