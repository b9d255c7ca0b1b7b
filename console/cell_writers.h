// Video and cursor primitives: the three cell writers (monochrome memory, colour
// memory, video BIOS), the hardware cursor, scrolling rows 0 to 23, clearing the
// screen, the beep, the video memory presence tests, and the choice of the writer
// from the station's video mode byte. Everything above writes cells only through the
// current writer.
#pragma once

#include <cstdint>

namespace console {

// A cell value: character in the low byte, video attribute in the high byte.
using CellWriter = int16_t (*)(int16_t row, int16_t column, int16_t cell);

int16_t cell_write_mono(int16_t row, int16_t column, int16_t cell);
int16_t cell_write_colour(int16_t row, int16_t column, int16_t cell);
int16_t cell_write_bios(int16_t row, int16_t column, int16_t cell);
int16_t set_cursor(int16_t row, int16_t column);
// One line up over rows 0 to 23; the new row 23 is blank in the word's high byte.
int16_t scroll_up(int16_t attribute_word);
// Rows 0 to 24 blank in the word's high byte.
int16_t clear_screen(int16_t attribute_word);
int16_t beep();
int16_t colour_memory_present();
int16_t mono_memory_present();

// The writer in use (the BIOS writer until one is selected).
CellWriter current_cell_writer();
// Chooses the writer for a non-zero video mode byte, writes the mode used back into
// the station record (1 mono, 2 colour, 3 BIOS), homes the logical cursor and sets
// the attribute word to the station's base attribute. Returns the mode used.
int16_t select_cell_writer();

// Video mode byte values after the selection.
constexpr uint8_t kVideoModeStream = 0;
constexpr uint8_t kVideoModeMono = 1;
constexpr uint8_t kVideoModeColour = 2;
constexpr uint8_t kVideoModeBios = 3;

}  // namespace console
