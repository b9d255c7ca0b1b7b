// Read key: single keys from the operating system's direct input without echo, with
// one byte of look-ahead that a key check fills (a key of value 0 is kept as FF).
#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "platform/console_io.h"

namespace console {
namespace {

constexpr uint8_t kEmpty = 0;
constexpr uint8_t kStoredZero = 0xFF;

uint8_t look_ahead = kEmpty;

uint8_t stored_form(uint8_t key) {
  return key == 0 ? kStoredZero : key;
}
uint8_t key_form(uint8_t stored) {
  return stored == kStoredZero ? 0 : stored;
}

}  // namespace

int16_t read_key(int16_t mode) {
  ConsoleState& state = console_state();
  // A key read before the start-up initialised the console: the console's own state first.
  if (!state.initialised) console_state_init();
  if (state.stream_count > 0) flush_output();
  if (direct_mode()) set_cursor(state.cursor_row, state.cursor_column);

  platform::ConsoleIo& io = platform::console_io();
  if (mode < 0) {
    if (look_ahead != kEmpty) return key_form(look_ahead);
    if (!io.key_ready()) return 0;
    uint8_t key = io.key_wait();
    look_ahead = stored_form(key);
    return key;
  }

  uint8_t key;
  if (look_ahead != kEmpty) {
    key = key_form(look_ahead);
    look_ahead = kEmpty;
  } else {
    key = io.key_wait();
  }
  if (mode > 0) {
    // The echo reaches the screen at once, in stream mode too.
    put_char(key);
    flush_output();
  }
  return static_cast<int8_t>(key);
}

int16_t read_whole_key() {
  int16_t key = read_key(0);
  if (key == 0) read_key(0);
  return key;
}

bool key_waiting() {
  if (look_ahead != kEmpty) return true;
  read_key(-1);
  return look_ahead != kEmpty;
}

void discard_waiting_keys() {
  while (key_waiting()) read_key(0);
}

void key_input_reset() {
  look_ahead = kEmpty;
}

}  // namespace console
