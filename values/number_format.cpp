// Display text of amounts and integers through the format engine.
#include "values/number_format.h"

#include "values/format_engine.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace values {

namespace {

constexpr char kPositiveSign = ' ';
constexpr char kNegativeSign = '-';

// The width left for the digits when the last position holds the sign.
int digit_width_of(uint8_t width) {
  return width > 0 ? width - 1 : 0;
}

// Integers of either width: the magnitude is formatted unsigned, so that the lowest
// value of each width (-32768, -2147483648) shows its digits like any other.
void format_integer(int64_t value, char* out, size_t capacity, uint8_t width, uint8_t flags) {
  const bool negative = value < 0;
  const auto magnitude = static_cast<unsigned long>(negative ? -value : value);
  if (has_sign_position(flags)) {
    format_text(out, capacity, "%0*lu%c",
                {digit_width_of(width), magnitude, negative ? kNegativeSign : kPositiveSign});
  } else {
    format_text(out, capacity, negative ? "-%0*lu" : "%0*lu", {int{width}, magnitude});
  }
}

}  // namespace

void format_amount(double value, char* out, size_t capacity, uint8_t width, uint8_t decimals_byte,
                   char mode) {
  const int decimals = decimals_of(decimals_byte);
  round_decimal(&value, decimals_byte, mode);
  if (!has_sign_position(decimals_byte)) {
    format_text(out, capacity, "%*.*lf", {int{width}, decimals, value});
    return;
  }
  char sign = kPositiveSign;
  if (value < 0) {
    value = -value;
    round_decimal(&value, decimals_byte, mode);
    sign = kNegativeSign;
  }
  format_text(out, capacity, "%*.*lf%c", {digit_width_of(width), decimals, value, sign});
}

void format_int(int16_t value, char* out, size_t capacity, uint8_t width, uint8_t flags) {
  format_integer(value, out, capacity, width, flags);
}

void format_long(int32_t value, char* out, size_t capacity, uint8_t width, uint8_t flags) {
  format_integer(value, out, capacity, width, flags);
}

}  // namespace values
