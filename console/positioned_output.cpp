// Positioned output: move to (window-relative, clamped inside windows; the hardware
// cursor in direct mode, the station's cursor-address sequence in stream mode),
// attribute flags (video attribute in direct mode, the station's attribute sequences
// in stream mode), positioned print, clear line and the repeated-character text.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/screen_output.h"
#include "console/station_record.h"

namespace console {
namespace {

namespace station = console::station;

constexpr uint8_t kRowFirstMarker = 'Y';
constexpr int kRepeatLimit = 255;

// Sequences and addresses are control output: never recorded in a shadow.
class RecordingPaused {
 public:
  // The level is counted rather than set, so pauses can nest and the destructor restores it on
  // every way out: 1 becomes 0 inside the scope and 1 again after it.
  RecordingPaused() { --console_state().recording_level; }
  ~RecordingPaused() { ++console_state().recording_level; }
  RecordingPaused(const RecordingPaused&) = delete;
  RecordingPaused& operator=(const RecordingPaused&) = delete;
};

void put_text(std::string_view text) {
  for (char c : text) put_char(static_cast<uint8_t>(c));
}

// One cursor-address number in the station's number form.
void put_address_number(int value) {
  // Digits are of fixed width: 5 goes out as 05 in form 2 and 005 in form 3. Form 2 keeps the last
  // two digits, so 137 becomes 37. An unknown form sends no number at all.
  switch (console::station_byte(station::kNumberForm)) {
    case 1:
      put_char(static_cast<uint8_t>(value));
      break;
    case 2:
      put_char(static_cast<uint8_t>('0' + value / 10 % 10));
      put_char(static_cast<uint8_t>('0' + value % 10));
      break;
    case 3:
      put_char(static_cast<uint8_t>('0' + value / 100 % 10));
      put_char(static_cast<uint8_t>('0' + value / 10 % 10));
      put_char(static_cast<uint8_t>('0' + value % 10));
      break;
    default:
      break;
  }
}

void send_cursor_address(int16_t row, int16_t column) {
  // The sum is cut to one byte, so it fits form 1 and three digits: row 5 with offset 32 gives 37,
  // a sum of 260 gives 4.
  int row_number = static_cast<uint8_t>(row + console::station_byte(station::kRowOffset));
  int column_number = static_cast<uint8_t>(column + console::station_byte(station::kColumnOffset));
  bool row_first = console::station_byte(station::kRowFirst) == kRowFirstMarker;
  put_text(console::station_text(station::kCursorPrefix));
  put_address_number(row_first ? row_number : column_number);
  put_text(console::station_text(station::kCursorSeparator));
  put_address_number(row_first ? column_number : row_number);
  put_text(console::station_text(station::kCursorSuffix));
}

}  // namespace

void move_to(int16_t row, int16_t column) {
  ConsoleState& state = console_state();
  WindowEntry& window = current_window_entry();
  // The window entry keeps the clamped, window-relative position; only then is the origin added.
  // With origin row 6 and last row 7, row 9 is stored as 7 and sent on as 13.
  if (state.current_window != 0) {
    row = std::min(row, window.last_row);
    column = std::min(column, window.last_column);
    window.cursor_row = row;
    window.cursor_column = column;
    row = static_cast<int16_t>(row + window.origin_row);
    column = static_cast<int16_t>(column + window.origin_column);
  } else {
    window.cursor_row = row;
    window.cursor_column = column;
  }
  RecordingPaused paused;
  if (direct_mode()) {
    state.cursor_row = row;
    state.cursor_column = column;
    set_cursor(row, column);
  } else {
    send_cursor_address(row, column);
  }
}

void set_attributes(uint8_t flags) {
  ConsoleState& state = console_state();
  // Masked before it is stored, so that set_attributes_if_changed compares like with like: a
  // field's upper-case bit 40h never counts as a change.
  flags &= kAttributeFlagMask;
  state.attribute_flags = flags;
  if (direct_mode()) {
    uint8_t attribute = state.base_attribute;
    // A cell has one video attribute, so flags cannot add up here: the highest set bit decides.
    // Flags 3 take the attribute of bit 1, flags 0 keep the base attribute.
    for (int bit = station::kAttributeFlagCount - 1; bit >= 0; --bit) {
      if (flags & (1u << bit)) {
        attribute = state.flag_attributes[bit];
        break;
      }
    }
    state.attribute_word = static_cast<uint16_t>(attribute << 8);
    return;
  }
  RecordingPaused paused;
  // In stream mode the sequences add up. That of bit 0 takes the place of the normal one: flags 6
  // send normal, 1 and 2; flags 3 send 0 and 1.
  put_text(console::station_text((flags & 1) ? station::attribute_sequence(0) : station::kAttributeNormal));
  for (int bit = 1; bit < station::kAttributeFlagCount; ++bit) {
    if (flags & (1u << bit)) put_text(console::station_text(station::attribute_sequence(bit)));
  }
  flush_output();
}

void set_attributes_if_changed(uint8_t flags) {
  if ((flags & kAttributeFlagMask) != console_state().attribute_flags) set_attributes(flags);
}

int16_t vprint_at(int16_t row, int16_t column, uint8_t flags, const char* format, FmtArgs args) {
  move_to(row, column);
  set_attributes_if_changed(flags);
  format_to_screen(format, args);
  // Needed even when the attributes are unchanged, since move_to leaves its address unflushed.
  flush_output();
  return 0;
}

int16_t print_at(int16_t row, int16_t column, uint8_t flags, const char* format, FmtList args) {
  return vprint_at(row, column, flags, format, args_of(args));
}

int16_t clear_line(int16_t row) {
  const ConsoleState& state = console_state();
  // The full screen's last row gets 79 blanks instead of 80, which leaves its last cell alone. A
  // window with last column 30 gets 30 blanks, columns 0 to 29.
  int16_t width = state.current_window != 0   ? current_window_entry().last_column
                  : row == kFullScreenLastRow ? kFullScreenLastColumn
                                              : static_cast<int16_t>(kFullScreenLastColumn + 1);
  print_at(row, 0, 0, "%*r", {width, ' '});
  return row;
}

const char* repeat_char(char character, int16_t count) {
  // Shared by all calls: a result holds only until the next call, so copy it to keep it or to use
  // two at once.
  static char text[kRepeatLimit + 1];
  int length = std::clamp<int>(count, 0, kRepeatLimit);
  std::memset(text, character, static_cast<size_t>(length));
  text[length] = '\0';
  return text;
}

void home_cursor() {
  ConsoleState& state = console_state();
  state.cursor_row = 0;
  state.cursor_column = 0;
  if (direct_mode()) set_cursor(0, 0);
}

uint16_t attribute_word() {
  return console_state().attribute_word;
}
uint8_t attribute_flags() {
  return console_state().attribute_flags;
}

}  // namespace console
