// Typed numbers: reading the operator's text as a number of a data type (a leading or
// trailing "-" makes it negative), and the range check of a typed value between two
// bound texts.
#pragma once

#include <cstdint>

namespace values {

// Reads `text` as a number of `type` into `out`: 'D' and 'F' a double (8 bytes), 'I'
// the integer part in 16 bits (2 bytes), 'L' the integer part in 32 bits (4 bytes).
// The integer part keeps its low 16 or 32 bits, as the 16- and 32-bit forms wrap.
// Returns 0, or kNotANumber (21) when the text does not begin like a number or the
// type is not a numeric one; `out` is left alone then.
int16_t parse_number(const char* text, void* out, char type);
// The value of `text` as a double: 0, or kNotANumber.
int16_t parse_double(const char* text, double* value);
// 0 when low <= value <= high, all three read as doubles; 1 otherwise, also when any of
// the three is not a number.
int16_t check_range(const char* low, const char* value, const char* high);

}  // namespace values
