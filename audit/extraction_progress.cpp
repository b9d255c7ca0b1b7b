// The status line of an audit's extraction (see extraction_progress.h).
#include "audit/extraction_progress.h"

#include "console/screen_output.h"
#include "sort/status_line.h"

namespace audit {

ExtractionProgress status_line_progress() {
  return [](int32_t record, int32_t highest, int32_t selected) {
    // Through: the sort that follows has its own line.
    if (record == highest && record != 0) {
      sort::clear_status_line();
      return;
    }
    char line[81];
    console::format_text(
        line, sizeof line, "Selecting posting lines: %ld of %ld read, %ld selected",
        {static_cast<long>(record), static_cast<long>(highest), static_cast<long>(selected)});
    sort::show_status_line(line);
  };
}

}  // namespace audit
