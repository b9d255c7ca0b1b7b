// The desk calculator that the field editor opens over the current screen: four
// functions with four decimals, a memory register and a scrolling paper tape, in a
// window of its own. "S" hands the displayed value back to the field.
#pragma once

#include <cstdint>

namespace dialogs {

// Runs the calculator until the operator quits. With "S" the first `length`
// characters of the value as "%.4lf" go into `result`, terminated at position
// `length` (the buffer holds length + 1 bytes); otherwise `result` is left alone.
// Returns 0, or -1 at once when no window can be opened.
int16_t calculator(char* result, int16_t length);

}  // namespace dialogs
