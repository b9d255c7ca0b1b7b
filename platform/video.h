// The PC text video hardware on Linux: the two video segments (B000h monochrome,
// B800h colour) as 4096-byte memories in the PC layout (character byte, attribute
// byte; row r at 160 x r), which of them answer the CPU (a setting: colour only by
// default), the active display, and the video BIOS services 02h, 06h, 09h and 0Eh.
// Whoever shows the display (the renderer behind the console services) is told when
// the BIOS places the cursor or rings the bell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr size_t kVideoMemoryBytes = 4096;
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr size_t kBytesPerRow = 160;
constexpr uint16_t kBlankCell = 0x0720;  // what a mode set leaves: blank, attribute 07

// Which segments answer the CPU. Memory that does not answer reads FF and forgets
// what is written (as an empty bus does). At start the environment variable
// ZPAY_VIDEO_MEMORY (colour, mono, both, none) chooses; colour only without it.
void set_video_presence(bool mono, bool colour);

// The CPU's view: `offset` from the segment base; beyond the 4096 bytes, or in a
// segment that does not answer, nothing answers.
uint8_t video_read_byte(uint16_t segment, uint32_t offset);
void video_write_byte(uint16_t segment, uint32_t offset, uint8_t value);
uint16_t video_read_word(uint16_t segment, uint32_t offset);
void video_write_word(uint16_t segment, uint32_t offset, uint16_t value);

// The segment the display shows and the BIOS writes to (colour unless only the
// monochrome memory answers, or the console chose the monochrome writer).
void video_set_active_segment(uint16_t segment);
uint16_t video_active_segment();
// The display's own view of a segment (always readable): 4096 bytes.
const uint8_t* video_memory(uint16_t segment);

// Video BIOS, page 0.
struct CursorPosition {
  uint8_t row = 0;
  uint8_t column = 0;
};
void bios_set_cursor(uint8_t row, uint8_t column);  // 02h
CursorPosition bios_cursor();
void bios_write_char_attribute(uint8_t character, uint8_t attribute);  // 09h, count 1
// 06h: scroll the window up by `lines` (0 clears it), filling with blanks in `attribute`.
void bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right);
void bios_teletype(uint8_t character);  // 0Eh

// Power-on state: every cell blank in attribute 07, cursor home, presence and active
// display back to the default. Tests use it between cases.
void video_reset();

}  // namespace platform
