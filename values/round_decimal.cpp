// Decimal rounding of a double: its "%30.6lf" text, rounded as text, read back. The text
// is the format engine's: the system's floating conversion with six decimals,
// right-aligned in 30 characters; it is built here straight from that conversion, into
// storage kept from one call to the next, since every amount stored in a record is
// rounded this way three times.
#include "values/round_decimal.h"

#include <cmath>
#include <cstring>
#include <string>

#include "values/decimal_reader.h"
#include "values/float_conversion.h"

namespace values {

void round_decimal(double* value, uint8_t decimals_byte, char mode) {
  if (!std::isfinite(*value)) return;
  thread_local std::string digits;
  digits.clear();
  float_conversion(*value, kRoundingTextDecimals, 'f', digits);
  // The text must be 30 characters that begin with a blank and carry the point at 23.
  if (digits.size() >= static_cast<size_t>(kRoundingTextWidth)) return;
  char text[kRoundingTextWidth + 1];
  const size_t blanks = kRoundingTextWidth - digits.size();
  std::memset(text, ' ', blanks);
  std::memcpy(text + blanks, digits.data(), digits.size());
  text[kRoundingTextWidth] = '\0';
  if (text[kRoundingPointAt] != '.') return;
  round_decimal_text(text, decimals_byte, mode);
  *value = read_decimal(text);
}

}  // namespace values
