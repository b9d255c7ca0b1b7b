// Decimal rounding on the "%30.6lf" text of a value: the increment, the carry, the cut.
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace values {

namespace {

int increment_of(char mode) {
  if (mode == kRoundHalfUp) return 5;
  if (mode == kRoundUp) return 9;
  return 0;
}

}  // namespace

void round_decimal_text(char* text, uint8_t decimals_byte, char mode) {
  const int decimals = decimals_of(decimals_byte);
  if (decimals >= kRoundingTextDecimals) return;  // nothing to drop
  const int cut_at = kRoundingPointAt + 1 + decimals;

  int at = cut_at;  // the first dropped digit
  int add = increment_of(mode);
  while (at >= 0) {
    char& c = text[at];
    if (c == '.') {
      --at;
      continue;
    }
    if (c == '-' && at > 0) {  // the sign moves one place left and leaves a "0"
      text[at - 1] = '-';
      c = '0';
    } else if (c == ' ') {
      c = '0';
    }
    if (c < '0' || c > '9') break;
    const int digit = c - '0' + add;
    if (digit <= 9) {
      c = static_cast<char>('0' + digit);
      break;
    }
    c = static_cast<char>('0' + digit - 10);
    add = 1;
    --at;
  }
  text[cut_at] = '\0';
}

}  // namespace values
