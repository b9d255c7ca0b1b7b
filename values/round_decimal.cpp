// Decimal rounding of a double: its "%30.6lf" text through the format engine, rounded
// as text, read back.
#include "values/round_decimal.h"

#include <cmath>
#include <cstring>

#include "values/decimal_reader.h"
#include "values/format_engine.h"

namespace values {

void round_decimal(double* value, uint8_t decimals_byte, char mode) {
  if (!std::isfinite(*value)) return;
  // One byte more than the text: a longer text shows up as one that fills the buffer.
  char text[kRoundingTextWidth + 2];
  format_text(text, sizeof text, kRoundingFormat, {*value});
  if (std::strlen(text) != static_cast<size_t>(kRoundingTextWidth) || text[0] != ' ' ||
      text[kRoundingPointAt] != '.') {
    return;
  }
  round_decimal_text(text, decimals_byte, mode);
  *value = read_decimal(text);
}

}  // namespace values
