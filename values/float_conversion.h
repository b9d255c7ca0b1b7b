// The floating conversion of the format engine: a double in style e, f or g with a
// given precision, by the system's own rules (decimal exponent by repeated scaling,
// the rounding table of seventeen values, trailing zeros kept, at most 16 significant
// digits, then zeros).
#pragma once

#include <string>

namespace values {

// Appends the text of `value` to `out`. `style` is 'e', 'f' or 'g'.
void float_conversion(double value, int precision, char style, std::string& out);

}  // namespace values
