// The status line of the screen (row 23), where a long step says how far it is: the
// sort's phases with their counts, and the audits' extraction that comes before the
// sort. A line replaces the one before it; nothing scrolls, and the cursor is left at
// the line's end, where a failure's own lines follow.
#pragma once

namespace sort {

constexpr int kStatusRow = 23;

// Shows `text` (cut to 79 columns, so the screen never scrolls) on the status line, highlighted, and
// sends it to the terminal at once.
void show_status_line(const char* text);
// Blanks the status line.
void clear_status_line();

}  // namespace sort
