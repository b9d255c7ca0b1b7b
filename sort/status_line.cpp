// The status line (see status_line.h).
#include "sort/status_line.h"

#include "console/screen_output.h"

namespace sort {
namespace {

constexpr uint8_t kStatusFlags = 1;

}  // namespace

void show_status_line(const char* text) {
  console::clear_line(kStatusRow);
  console::print_at(kStatusRow, 0, kStatusFlags, "%.79s", {text});
  console::flush_output();
}

void clear_status_line() {
  console::clear_line(kStatusRow);
  console::flush_output();
}

}  // namespace sort
