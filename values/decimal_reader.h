// Reading the decimal number at the start of a text: blanks, an optional sign, digits
// with an optional point and an optional exponent, stopping at the first character
// that does not belong to the number ("1,000" reads as 1). The reading is the same
// whatever the locale, and knows no hexadecimal, infinite or not-a-number forms.
#pragma once

#include <string_view>

namespace values {

// The value of the longest number at the start of `text`; 0 when none is there. A
// number beyond the range of a double reads as an infinity of its sign, one too close
// to zero as 0.
double read_decimal(std::string_view text);

}  // namespace values
