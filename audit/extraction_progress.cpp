// The status line of an audit's extraction (see extraction_progress.h).
#include "audit/extraction_progress.h"
#include "console/screen_output.h"

namespace audit {
namespace {

constexpr int16_t kStatusRow = 23;
constexpr uint8_t kStatusFlags = 1;

}  // namespace

ExtractionProgress status_line_progress() {
  return [](int32_t record, int32_t highest, int32_t selected) {
    console::clear_line(kStatusRow);
    // Through: the sort that follows has its own line.
    if (record == highest && record != 0) return;
    console::print_at(kStatusRow, 0, kStatusFlags, "Selecting posting lines: %ld of %ld read, %ld selected",
                      {static_cast<long>(record), static_cast<long>(highest), static_cast<long>(selected)});
    console::flush_output();
  };
}

}  // namespace audit
