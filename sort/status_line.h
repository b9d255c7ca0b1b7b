// The status line of the screen (row 23), where a long step says how far it is: the
// sort's phases with their counts, and the audits' extraction that comes before the
// sort. A line replaces the one before it; nothing scrolls. A console that cannot
// place its cursor (a sort started on its own, before any station record is loaded)
// gets each line at the start of the cursor's line instead, padded over the last.
#pragma once

namespace sort {

constexpr int kStatusRow = 23;
// The longest line shown: one column short of the screen's width, so it never wraps.
constexpr int kStatusWidth = 79;

// Shows `text` (cut to kStatusWidth) on the status line, highlighted, and sends it to
// the terminal at once. The cursor is left after the line.
void show_status_line(const char* text);
// Blanks the status line.
void clear_status_line();

}  // namespace sort
