// Formatted screen output: print at cursor and positioned print through the format
// engine, the stream buffer, attributes, windows with their shadows, and the console
// state that console initialisation and console shutdown set and clear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/format_engine.h"

namespace console {

// The format engine is the values subsystem's; the console prints with it.
using values::args_of;
using values::CharSink;
using values::FmtArg;
using values::FmtArgs;
using values::FmtList;
using values::format_engine;
using values::format_text;
using values::vformat_text;

// Print at cursor: each line feed preceded by a carriage return; then flush.
int16_t print_text(const char* format, FmtList args = {});
// Positioned print in the given attribute flags; returns 0.
int16_t print_at(int16_t row, int16_t column, uint8_t flags, const char* format, FmtList args = {});
// The same two over an argument list a caller passes on (a message text and its
// argument, for instance).
int16_t vprint_text(const char* format, FmtArgs args);
int16_t vprint_at(int16_t row, int16_t column, uint8_t flags, const char* format, FmtArgs args);
int16_t clear_line(int16_t row);
const char* repeat_char(char character, int16_t count);
void move_to(int16_t row, int16_t column);
void set_attributes(uint8_t flags);
void set_attributes_if_changed(uint8_t flags);
void put_char(uint8_t character);
void flush_output();

int16_t open_window(int16_t top, int16_t left, int16_t last_row, int16_t last_column, uint8_t flags);
int16_t close_window();
int16_t repaint_lines(int16_t first_row, int16_t first_column, int16_t last_row, int16_t last_column,
                      uint8_t flags);
// The terminal stream lost its picture (the terminal's size changed): the station's
// clear-screen sequence, then rows 0 to 23 from the shadows, each cell from the
// innermost window that covers it; the cursor and the attribute flags are put back.
// Nothing in direct mode (video memory is drawn again by the display) or before the
// first screen reset recorded anything.
void repaint_screen();

// Console initialisation, step 3: sets the initialised flag, clears the recording level,
// the current window number and the window table, attaches the fixed shadow to window 0,
// and empties the stream buffer.
void console_state_init();
bool console_initialised();
// Frees the shadows of windows 1 to 9, clears their entries and the current window
// number, marks the console as not initialised, clears the console open flag when
// direct mode is configured.
void console_shutdown();
// Clears the window table and the current window number (used when the arena is reset).
void window_table_clear();
// Clears the fixed 3840-byte shadow of window 0 (system checks).
void fixed_shadow_clear();

// The station's terminal definition is loaded (station record step "video mode not
// 0"): for a non-zero video mode selects the cell writer, copies the base attribute
// and the six flag attributes, homes the logical cursor, sets the attribute word and
// makes the display a PC screen; for mode 0 the display stays a terminal stream.
void apply_terminal_definition();

// What the screen reset and the output device selection reach into.
int16_t& shadow_recording_level();
int16_t current_window_number();
// The current window's last row and last column (23 and 79 on the full screen).
int16_t window_last_row();
int16_t window_last_column();
// Frees windows 9 down to 1, clears their entries, makes the full screen current.
void free_windows();
// Window 0's cursor to 0,0; the full-screen geometry and shadow when not yet set up;
// the shadow cleared.
void reset_full_screen_shadow();
// Logical cursor to 0,0 and the hardware cursor with it (direct mode).
void home_cursor();
uint16_t attribute_word();
uint8_t attribute_flags();

}  // namespace console
