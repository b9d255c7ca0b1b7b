// How far an audit's extraction is: the record of file 14 it has come to, the file's
// highest record and the lines selected so far, told to whoever shows it (the
// extraction itself knows nothing of the screen). Told at the start, every
// kExtractionProgressStep records, and at the end.
#pragma once

#include <cstdint>
#include <functional>

namespace audit {

using ExtractionProgress = std::function<void(int32_t record, int32_t highest, int32_t selected)>;
constexpr int32_t kExtractionProgressStep = 256;

// Tells `progress` (when set) of record 0 (the start), of every step's record, and of
// the highest record once the extraction is through (`done`).
inline void tell_progress(const ExtractionProgress& progress, int32_t record, int32_t highest,
                          int32_t selected, bool done = false) {
  if (progress && (done || record % kExtractionProgressStep == 0)) progress(record, highest, selected);
}

// The status line (row 23) of the screen: "Selecting posting lines: 1024 of 12000
// read, 310 selected", cleared when the extraction is through.
ExtractionProgress status_line_progress();

}  // namespace audit
