// Fixed-width display text of numbers with their trailing sign position: amounts
// (doubles rounded by the field's decimals and mode) and 16- and 32-bit integers
// (zero-padded to the digit width). Bit 7 of the decimals or flags byte removes the
// sign position and gives the digits the whole width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace values {

// `value` rounded to the decimals of `decimals_byte` with `mode`, in `width` characters:
// the digits in width - 1 and a trailing blank, or "-" for a negative value shown as its
// magnitude. A value wider than its field keeps all its digits; `out` holds `capacity`
// bytes and the text is cut only at capacity - 1.
void format_amount(double value, char* out, size_t capacity, uint8_t width, uint8_t decimals_byte, char mode);
// 16- and 32-bit integers: the magnitude zero-padded to the digit width (width 6 shows
// 42 as "00042 "), then the sign character; without a sign position a negative value
// is "-" in front of the zero-padded digits.
void format_int(int16_t value, char* out, size_t capacity, uint8_t width, uint8_t flags);
void format_long(int32_t value, char* out, size_t capacity, uint8_t width, uint8_t flags);

}  // namespace values
