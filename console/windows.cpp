// Boxed windows 1 to 9 over the full screen: opening with its box recorded in the
// window's own shadow, closing by restoring every covered cell from the shadow of
// the innermost window below it, repainting from a shadow (lines of one window, or
// the whole screen from all of them), and the release of all window shadows at
// console shutdown.
#include <algorithm>

#include "console/console_state.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"

namespace console {
namespace {

namespace station = console::station;

// Shadow cells from 2000 hexadecimal up hold a printable character.
constexpr uint16_t kFirstPrintableCell = 0x2000;

uint8_t box_char(size_t offset) {
  return console::station_byte(offset);
}

// Entry 0 is never passed in by this file. The arena gets back just what it handed out: a null
// shadow and the fixed shadow are skipped, and the entry is reset in either case, so no stale
// shadow pointer stays behind.
void release_window(int number) {
  WindowEntry& window = console_state().windows[number];
  if (window.shadow != runtime::kNullFar && window.shadow != kFixedShadow) runtime::arena_free(window.shadow);
  window = WindowEntry{};
}

// last_row and last_column are inclusive offsets from the origin, not sizes: origin_row 20 with
// last_row 3 covers rows 20 to 23.
bool contains(const WindowEntry& window, int screen_row, int screen_column) {
  return screen_row >= window.origin_row && screen_row <= window.origin_row + window.last_row &&
         screen_column >= window.origin_column && screen_column <= window.origin_column + window.last_column;
}

// One cell from a shadow: its attribute flags if they changed, then its character, or
// a blank where the shadow holds none.
void output_shadow_cell(uint16_t cell) {
  // A shadow cell keeps the flags in its low byte and the character in its high byte: 0xDA01 is
  // character DA in flags 1.
  set_attributes_if_changed(static_cast<uint8_t>(cell & 0xFF));
  // Comparing the whole word is enough because the character is the high byte: anything below
  // 0x2000 has a character below 0x20. A cleared cell, 0, therefore comes out as a blank in flags
  // 0.
  put_char(cell >= kFirstPrintableCell ? static_cast<uint8_t>(cell >> 8) : ' ');
}

}  // namespace

// last_row and last_column are offsets of the far corner from top and left. Returns 0, or -1 with
// nothing drawn or allocated when the innermost window is already open or the box covers no cell.
int16_t open_window(int16_t top, int16_t left, int16_t last_row, int16_t last_column, uint8_t flags) {
  ConsoleState& state = console_state();
  if (state.current_window == kInnermostWindow) return -1;
  // Clamping keeps the origin and shortens the box: top 20 with last_row 10 would end on row 30,
  // so last_row becomes 23 - 20 = 3.
  if (top + last_row > kFullScreenLastRow) last_row = static_cast<int16_t>(kFullScreenLastRow - top);
  if (left + last_column > kFullScreenLastColumn)
    last_column = static_cast<int16_t>(kFullScreenLastColumn - left);
  // A box that starts off the screen, or has no row or column left after clamping,
  // has no cells to cover.
  if (top < 0 || left < 0 || last_row < 0 || last_column < 0) return -1;

  // Two bytes for each cell, borders included: last_row 3 and last_column 9 need 4 * 10 * 2 = 80
  // bytes. The clamping above limits this to 24 * 80 * 2 = 3840, which fits 16 bits.
  uint16_t size = static_cast<uint16_t>((last_row + 1) * (last_column + 1) * 2);
  runtime::FarPtr shadow = runtime::arena_alloc(size);
  if (shadow == runtime::kNullFar) runtime::out_of_memory(kLocationWindowShadow, size);

  int number = state.current_window + 1;
  WindowEntry& window = state.windows[number];
  window = WindowEntry{0, 0, top, left, last_row, last_column, static_cast<int16_t>(size), shadow};
  // The shadow is cleared and the entry filled in before the window becomes current, because the
  // print_at calls below take window-relative positions and record into the current window.
  std::fill_n(shadow_bytes(window), size, uint8_t{0});
  state.current_window = static_cast<int16_t>(number);

  const char* box = "%c%*r%c";
  // The two corner or side characters are not part of the repeat count: last_column 5 is a box six
  // cells wide with four cells between its edges.
  int16_t inner = static_cast<int16_t>(last_column - 1);
  print_at(0, 0, flags, box,
           {box_char(station::kUpperLeft), inner, box_char(station::kHorizontalLine),
            box_char(station::kUpperRight)});
  for (int16_t row = 1; row < last_row; ++row) {
    print_at(row, 0, flags, box,
             {box_char(station::kVerticalLine), inner, ' ', box_char(station::kVerticalLine)});
  }
  print_at(last_row, 0, flags, box,
           {box_char(station::kLowerLeft), inner, box_char(station::kHorizontalLine),
            box_char(station::kLowerRight)});
  return 0;
}

// Redraws the closing window's area from the shadows below it, then makes the next lower window
// current. Returns -1 when no window is open.
int16_t close_window() {
  ConsoleState& state = console_state();
  int closing = state.current_window;
  if (closing == 0) return -1;
  const WindowEntry covered = state.windows[closing];

  // Recording is lowered while the covered cells are drawn, since they come from several windows'
  // shadows and must not be recorded again as output of window 0.
  --state.recording_level;
  // Window 0 is made current so that move_to takes screen positions; otherwise they would be
  // counted from the closing window's origin.
  state.current_window = 0;
  set_attributes(0);
  for (int row = covered.origin_row; row <= covered.origin_row + covered.last_row; ++row) {
    move_to(static_cast<int16_t>(row), covered.origin_column);
    for (int column = covered.origin_column; column <= covered.origin_column + covered.last_column;
         ++column) {
      // The search starts just below the closing window and ends at 0, the full screen. With
      // window 1 on rows 3 to 13 and columns 5 to 45, closing window 2 takes screen cell (10, 35)
      // from window 1 at (7, 30), but (10, 50) from window 0.
      int below = closing - 1;
      while (below > 0 && !contains(state.windows[below], row, column)) --below;
      const WindowEntry& source = state.windows[below];
      output_shadow_cell(shadow_cell(source, row - source.origin_row, column - source.origin_column));
    }
    flush_output();
  }
  release_window(closing);
  ++state.recording_level;
  state.current_window = static_cast<int16_t>(closing - 1);
  return 0;
}

// Positions are relative to the current window and the last row and column are inclusive. The
// characters come from the shadow, but the given flags replace the recorded ones. Returns -1 when
// the current window has no shadow.
int16_t repaint_lines(int16_t first_row, int16_t first_column, int16_t last_row, int16_t last_column,
                      uint8_t flags) {
  const WindowEntry& window = current_window_entry();
  if (window.shadow_size == 0 || shadow_bytes(window) == nullptr) return -1;
  // Limits beyond the window are cut, so a caller may pass a large last_column such as 99 to mean
  // the rest of the line.
  last_row = std::min(last_row, window.last_row);
  last_column = std::min(last_column, window.last_column);
  for (int16_t row = std::max<int16_t>(first_row, 0); row <= last_row; ++row) {
    move_to(row, first_column);
    set_attributes_if_changed(flags);
    for (int16_t column = std::max<int16_t>(first_column, 0); column <= last_column; ++column) {
      uint16_t cell = shadow_cell(current_window_entry(), row, column);
      put_char(cell >= kFirstPrintableCell ? static_cast<uint8_t>(cell >> 8) : ' ');
    }
    flush_output();
  }
  return 0;
}

void repaint_screen() {
  ConsoleState& state = console_state();
  // Before the first screen reset nothing was recorded: the stream text stays as it is.
  if (direct_mode() || state.recording_level <= 0) return;
  // Painting moves window 0's cursor, so its position is saved along with the current window's own
  // cursor, the window number and the flags.
  const int16_t window_number = state.current_window;
  const uint8_t flags = state.attribute_flags;
  const int16_t full_row = state.windows[0].cursor_row;
  const int16_t full_column = state.windows[0].cursor_column;
  const int16_t row_in_window = current_window_entry().cursor_row;
  const int16_t column_in_window = current_window_entry().cursor_column;

  const int16_t level = state.recording_level;
  // From here the shadows are only read. Recording goes off before the clear sequence, whose bytes
  // also pass through put_char.
  state.recording_level = 0;
  state.current_window = 0;
  for (char c : station_text(station::kClearScreen)) put_char(static_cast<uint8_t>(c));
  for (int row = 0; row <= kFullScreenLastRow; ++row) {
    move_to(static_cast<int16_t>(row), 0);
    for (int column = 0; column <= kFullScreenLastColumn; ++column) {
      // Unlike in close_window, the search starts at the current window itself, because that
      // window stays open.
      int covering = window_number;
      while (covering > 0 && !contains(state.windows[covering], row, column)) --covering;
      const WindowEntry& source = state.windows[covering];
      output_shadow_cell(shadow_cell(source, row - source.origin_row, column - source.origin_column));
    }
  }
  state.windows[0].cursor_row = full_row;
  state.windows[0].cursor_column = full_column;
  // The window must be current again before move_to, as the saved position is relative to it: (2,
  // 8) in a window at (1, 10) is screen position (3, 18).
  state.current_window = window_number;
  set_attributes(flags);
  move_to(row_in_window, column_in_window);
  flush_output();
  state.recording_level = level;
}

// Releases the windows from the innermost down. Window 0 is left alone, since its shadow belongs
// to the full screen.
void free_windows() {
  for (int number = kInnermostWindow; number >= 1; --number) release_window(number);
  console_state().current_window = 0;
}

void reset_full_screen_shadow() {
  WindowEntry& window = console_state().windows[0];
  window.cursor_row = 0;
  window.cursor_column = 0;
  // The first reset attaches a shadow to window 0; later resets clear the one it already has.
  if (window.shadow_size == 0) {
    attach_full_screen_shadow(0);
  } else {
    std::fill_n(shadow_bytes(window), window.shadow_size, uint8_t{0});
  }
}

void console_shutdown() {
  free_windows();
  ConsoleState& state = console_state();
  state.initialised = 0;
  // A stream console, video mode 0, leaves the open flag as it was.
  if (console::station_byte(station::kVideoMode) != 0) runtime::console_open_flag() = 0;
}

// Handed out by reference so that callers can switch recording on and off; repaint_screen does
// nothing while the level is 0 or below.
int16_t& shadow_recording_level() {
  return console_state().recording_level;
}
int16_t current_window_number() {
  return console_state().current_window;
}
// With no window open the answer is the screen's own limit rather than a value from entry 0, so it
// holds even before window 0 is set up.
int16_t window_last_row() {
  return console_state().current_window != 0 ? current_window_entry().last_row : kFullScreenLastRow;
}
int16_t window_last_column() {
  return console_state().current_window != 0 ? current_window_entry().last_column : kFullScreenLastColumn;
}

}  // namespace console
