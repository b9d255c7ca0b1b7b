// The console state of the process (inside the console only): initialised flag,
// logical cursor, attribute flags and word, the stream buffer, the shadow recording
// level, the current window and the window table with the fixed shadow of window 0,
// and the video attributes of the station for direct output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/format_args.h"
#include "runtime/arena.h"
#include "runtime/message_location.h"

namespace console {

constexpr int kWindowCount = 10;  // 0 = the full screen, 1 to 9 = open windows
constexpr int kInnermostWindow = 9;
constexpr int16_t kFullScreenLastRow = 23;
constexpr int16_t kFullScreenLastColumn = 79;
constexpr int16_t kFullScreenShadowSize = 3840;
constexpr int kStreamBufferSize = 80;
constexpr uint8_t kAttributeFlagMask = 0x3F;  // bits 0 to 5

// One entry of the window table, with the offsets it has in memory. The shadow is a
// 32-bit reference: an arena offset, or kFixedShadow for window 0's fixed area.
#pragma pack(push, 2)
struct WindowEntry {
  int16_t cursor_row;     // 0
  int16_t cursor_column;  // 2
  int16_t origin_row;     // 4
  int16_t origin_column;  // 6
  int16_t last_row;       // 8: the window spans rows 0 to last_row of its own
  int16_t last_column;    // 10: and columns 0 to last_column
  int16_t shadow_size;    // 12: bytes
  uint32_t shadow;        // 14
};
#pragma pack(pop)
static_assert(offsetof(WindowEntry, origin_row) == 4);
static_assert(offsetof(WindowEntry, last_row) == 8);
static_assert(offsetof(WindowEntry, shadow_size) == 12);
static_assert(offsetof(WindowEntry, shadow) == 14);
static_assert(sizeof(WindowEntry) == 18);

constexpr uint32_t kFixedShadow = 0xFFFFFFFFu;

struct ConsoleState {
  int16_t initialised = 0;
  int16_t cursor_row = 0;  // logical cursor, direct mode
  int16_t cursor_column = 0;
  uint8_t attribute_flags = 0;
  uint16_t attribute_word = 0x0700;
  uint8_t stream_buffer[kStreamBufferSize] = {};
  int16_t stream_count = 0;
  int16_t recording_level = 0;
  int16_t current_window = 0;
  WindowEntry windows[kWindowCount] = {};
  // Direct mode: the first bytes of the station's attribute sequences.
  uint8_t base_attribute = 0x07;
  uint8_t flag_attributes[6] = {0x07, 0x07, 0x07, 0x07, 0x07, 0x07};
};

ConsoleState& console_state();
WindowEntry& current_window_entry();

// Direct screen output: the station's video mode is not 0 and the console is open.
bool direct_mode();

// Shadow cells: character in the high byte, attribute flags in the low byte. Cells
// outside the window's rectangle or its shadow read 0 and are never written.
uint16_t shadow_cell(const WindowEntry& window, int row, int column);
void store_shadow_cell(WindowEntry& window, int row, int column, uint16_t cell);
// The shadow's bytes (nullptr when the window has none).
uint8_t* shadow_bytes(const WindowEntry& window);
// Gives a window without a shadow the full-screen geometry and a cleared 3840-byte
// shadow: the fixed area for window 0, an arena block otherwise.
void attach_full_screen_shadow(int window_number);

// The engine through put character, without line-feed translation and without flush.
int16_t format_to_screen(const char* format, values::FmtArgs args);

// Registers the console's steps of the fatal exit (console initialisation does it).
void register_console_exit_steps();

// Out-of-memory location numbers of the console.
constexpr runtime::MessageLocation kLocationWindowShadow{1};
constexpr runtime::MessageLocation kLocationRecordingShadow{2};

}  // namespace console
