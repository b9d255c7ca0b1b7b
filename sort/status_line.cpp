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

// Each is one print, which flushes: the text padded with blanks over the rest of the
// line (which a highlight leaves blank), never the line cleared first, so that the
// terminal is sent only the cells that changed.
void show_status_line(const char* text) {
  if (cursor_placeable()) {
    console::print_at(kStatusRow, 0, kStatusFlags, "%-79.79s", {text});
  } else {
    console::print_text("\r%-79.79s", {text});
  }
}

void clear_status_line() {
  if (cursor_placeable()) {
    console::clear_line(kStatusRow);
  } else {
    console::print_text("\r%*r\r", {kStatusWidth, ' '});
  }
}

}  // namespace sort
