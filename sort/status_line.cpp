// The status line (see status_line.h).
#include "sort/status_line.h"

#include "console/console_state.h"
#include "console/screen_output.h"
#include "console/station_record.h"

namespace sort {
namespace {

constexpr uint8_t kStatusFlags = 1;
static_assert(kStatusWidth == 79, "the formats below name the width");

// Video memory, or a terminal whose station definition says how to address the cursor.
bool cursor_placeable() {
  return console::direct_mode() || !console::station_text(console::station::kCursorPrefix).empty();
}

}  // namespace

void show_status_line(const char* text) {
  if (cursor_placeable()) {
    console::clear_line(kStatusRow);
    console::print_at(kStatusRow, 0, kStatusFlags, "%.79s", {text});
  } else {
    console::print_text("\r%-79.79s", {text});
  }
  console::flush_output();
}

void clear_status_line() {
  if (cursor_placeable()) {
    console::clear_line(kStatusRow);
  } else {
    console::print_text("\r%*r\r", {kStatusWidth, ' '});
  }
  console::flush_output();
}

}  // namespace sort
