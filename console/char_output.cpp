// Character output: put character in stream or direct mode with shadow recording,
// the 80-byte stream buffer and its flush, and print at cursor.
#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/screen_output.h"
#include "platform/console_io.h"

namespace console {
namespace {

// Sends characters either straight to screen cells or into a buffer for the console stream, and
// copies them into the current window's shadow while recording is on. put_char chooses the path
// anew for each character; the print functions reach it through the format engine and a sink.
// Screen and shadow keep separate cursors, so each path applies backspace, line feed, carriage
// return and wrapping by itself. Buffered text goes out when flush_output is called or when the
// next character finds the buffer full.
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kFirstPrintable = 32;

// Below the last scrolling row: scroll rows 0 to 23 and stay on row 23.
void scroll_at_bottom(ConsoleState& state) {
  scroll_up(static_cast<int16_t>(state.attribute_word));
  state.cursor_row = kFullScreenLastRow;
  set_cursor(state.cursor_row, state.cursor_column);
}

// Control characters act on the logical cursor and write no cell; those without a case of their
// own, such as tab, are dropped.
void direct_put(ConsoleState& state, uint8_t character) {
  switch (character) {
    case kBell:
      beep();
      return;
    case kBackspace:
      if (state.cursor_column > 0) --state.cursor_column;
      return;
    case kLineFeed:
      state.cursor_column = 0;
      // A line feed on row 23 makes the row 24, which triggers the scroll and puts the cursor back
      // on row 23.
      if (++state.cursor_row > kFullScreenLastRow) scroll_at_bottom(state);
      return;
    case kCarriageReturn:
      state.cursor_column = 0;
      return;
    default:
      break;
  }
  if (character < kFirstPrintable) return;
  // Wrapping waits for the next printable character: after column 79 is written the column stays
  // at 80, so a full line followed by a line feed moves down one row, not two.
  if (state.cursor_column > kFullScreenLastColumn) {
    state.cursor_column = 0;
    ++state.cursor_row;
  }
  if (state.cursor_row > kFullScreenLastRow) scroll_at_bottom(state);
  // With the attribute word 0x0700, 'A' becomes the cell 0x0741.
  current_cell_writer()(state.cursor_row, state.cursor_column,
                        static_cast<int16_t>(character | state.attribute_word));
  ++state.cursor_column;
}

// The character on the current window's own cursor, into its shadow.
void record_shadow(ConsoleState& state, uint8_t character) {
  // A size of 0 marks a window without a shadow, so the first recorded character attaches one.
  if (current_window_entry().shadow_size == 0) attach_full_screen_shadow(state.current_window);
  WindowEntry& window = current_window_entry();
  switch (character) {
    case kBackspace:
      if (window.cursor_column > 0) --window.cursor_column;
      return;
    case kLineFeed:
      window.cursor_column = 0;
      // On the last row the cursor stays there and the shadow is not scrolled, so later text
      // overwrites that row.
      if (window.cursor_row < window.last_row) ++window.cursor_row;
      return;
    case kCarriageReturn:
      window.cursor_column = 0;
      return;
    default:
      break;
  }
  if (character < kFirstPrintable) return;
  if (window.cursor_column > window.last_column) {
    window.cursor_column = 0;
    if (window.cursor_row < window.last_row) ++window.cursor_row;
  }
  // The shadow keeps the flag bits, not the video attribute: 'A' with flags 1 is stored as 0x4101.
  store_shadow_cell(window, window.cursor_row, window.cursor_column,
                    static_cast<uint16_t>(character << 8 | state.attribute_flags));
  ++window.cursor_column;
}

void put_char_sink(void*, char c) {
  put_char(static_cast<uint8_t>(c));
}

// A newline goes out as 13, 10, so that a stream terminal also returns to column 0.
void put_char_with_return_sink(void*, char c) {
  if (c == '\n') put_char(kCarriageReturn);
  put_char(static_cast<uint8_t>(c));
}

}  // namespace

void put_char(uint8_t character) {
  ConsoleState& state = console_state();
  // Output before the start-up initialised the console: the console's own state first.
  if (!state.initialised) console_state_init();
  // Flushing before the store keeps the index within 0 to 79: the 81st character first sends the
  // 80 waiting ones. The check comes before the mode test, so it applies in direct mode too.
  if (state.stream_count >= kStreamBufferSize) flush_output();
  if (direct_mode()) {
    direct_put(state, character);
  } else {
    state.stream_buffer[state.stream_count++] = character;
  }
  if (state.recording_level > 0) record_shadow(state, character);
}

void flush_output() {
  ConsoleState& state = console_state();
  platform::ConsoleIo& io = platform::console_io();
  for (int16_t i = 0; i < state.stream_count; ++i) io.console_out(state.stream_buffer[i]);
  state.stream_count = 0;
  // The console is flushed even when the buffer was empty.
  io.console_flush();
}

int16_t vprint_text(const char* format, FmtArgs args) {
  int16_t count = format_engine(put_char_with_return_sink, nullptr, format, args);
  flush_output();
  return count;
}

int16_t print_text(const char* format, FmtList args) {
  return vprint_text(format, args_of(args));
}

int16_t format_to_screen(const char* format, FmtArgs args) {
  return format_engine(put_char_sink, nullptr, format, args);
}

}  // namespace console
