// The console state, its initialisation and the window shadows' storage
// (see console_state.h).
#include "console/console_state.h"

#include <cstring>

#include "console/screen_output.h"
#include "console/station_record.h"
#include "platform/console_io.h"
#include "runtime/program_context.h"

namespace console {
namespace {
// Holds the console's one state object and the fixed shadow of window 0, and gives access to the
// shadow cells. Cell reads and writes take their position from shadow_offset and their memory from
// shadow_bytes, which resolves the window's stored reference. console_state_init empties the
// window table; a shadow gets its geometry and size only when attach_full_screen_shadow runs.
ConsoleState state;
uint8_t fixed_shadow[kFullScreenShadowSize];
}  // namespace

ConsoleState& console_state() {
  return state;
}
// The index is not checked here, so current_window must stay within 0 to 9.
WindowEntry& current_window_entry() {
  return state.windows[state.current_window];
}

// Both values are read on every call, so a changed mode or open flag takes effect with the next
// character.
bool direct_mode() {
  return console::station_byte(console::station::kVideoMode) != 0 && runtime::console_open_flag() != 0;
}

uint8_t* shadow_bytes(const WindowEntry& window) {
  // The fixed marker is no arena offset and must be caught before the arena lookup.
  if (window.shadow == kFixedShadow) return fixed_shadow;
  return runtime::arena_data(window.shadow);
}

namespace {
// Byte offset of a cell in its window's shadow, or -1 outside it.
long shadow_offset(const WindowEntry& window, int row, int column) {
  if (row < 0 || column < 0 || row > window.last_row || column > window.last_column) return -1;
  long offset = 2L * ((window.last_column + 1L) * row + column);
  // The whole two-byte cell must fit: row 23, column 79 of a full screen starts at 3838 and ends
  // exactly at 3840.
  return offset + 2 <= window.shadow_size ? offset : -1;
}
}  // namespace

uint16_t shadow_cell(const WindowEntry& window, int row, int column) {
  long offset = shadow_offset(window, row, column);
  uint8_t* bytes = shadow_bytes(window);
  if (offset < 0 || bytes == nullptr) return 0;
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void store_shadow_cell(WindowEntry& window, int row, int column, uint16_t cell) {
  long offset = shadow_offset(window, row, column);
  uint8_t* bytes = shadow_bytes(window);
  if (offset < 0 || bytes == nullptr) return;
  // The low byte comes first, matching shadow_cell: 0x4101 is stored as 01, 41.
  bytes[offset] = static_cast<uint8_t>(cell & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(cell >> 8);
}

void attach_full_screen_shadow(int window_number) {
  WindowEntry& window = state.windows[window_number];
  if (window_number == 0) {
    window.shadow = kFixedShadow;
  } else {
    window.shadow = runtime::arena_alloc(kFullScreenShadowSize);
    if (window.shadow == runtime::kNullFar) {
      runtime::out_of_memory(kLocationRecordingShadow, kFullScreenShadowSize);
    }
  }
  window.last_row = kFullScreenLastRow;
  window.last_column = kFullScreenLastColumn;
  window.shadow_size = kFullScreenShadowSize;
  // The clearing finds its memory through window.shadow, so the reference must be set first.
  std::memset(shadow_bytes(window), 0, kFullScreenShadowSize);
}

// This also zeroes window 0's shadow reference, which is why console_state_init sets it again
// afterwards.
void window_table_clear() {
  std::memset(state.windows, 0, sizeof state.windows);
  state.current_window = 0;
}

// The logical cursor and the attributes are left as they are.
void console_state_init() {
  register_console_exit_steps();
  state.initialised = 1;
  state.recording_level = 0;
  window_table_clear();
  state.windows[0].shadow = kFixedShadow;
  state.stream_count = 0;
  platform::console_io().set_stream_repaint(repaint_screen);
}

bool console_initialised() {
  return state.initialised != 0;
}

// Only the bytes are cleared; window 0 keeps its geometry and cursor.
void fixed_shadow_clear() {
  std::memset(fixed_shadow, 0, sizeof fixed_shadow);
}

}  // namespace console
