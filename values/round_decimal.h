// Decimal rounding of doubles as every amount of the system is rounded: on the value's
// "%30.6lf" text (30 characters, the point at position 23, six decimals), adding the
// mode's increment at the first dropped digit and carrying to the left. Modes: 'N' half
// up, 'U' up when the first dropped digit is not 0, anything else truncates; all act
// on the magnitude.
#pragma once

#include <cstdint>

namespace values {

// The text the rounding works on.
constexpr int kRoundingTextWidth = 30;
constexpr int kRoundingPointAt = 23;
constexpr int kRoundingTextDecimals = 6;
constexpr const char* kRoundingFormat = "%30.6lf";

// Rounds `value` to the decimals of `decimals_byte` (its low 4 bits; 6 and more leave
// the six decimals of the text). Infinite and not-a-number values, and values too large
// for the 30-character text (1e21 and beyond, far past the last decimal a double
// carries), are left as they are.
void round_decimal(double* value, uint8_t decimals_byte, char mode);
// The same, always by building the text and rounding it: what round_decimal does
// where it cannot take its shorter way, and what that way is held to.
void round_decimal_by_text(double* value, uint8_t decimals_byte, char mode);

// The rounding itself, on a "%30.6lf" text whose first character is a blank: rounds
// and cuts the text after the kept decimals.
void round_decimal_text(char* text, uint8_t decimals_byte, char mode);

}  // namespace values
