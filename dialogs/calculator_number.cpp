// The calculator's value range and display text (see calculator_number.h).
#include "dialogs/calculator_number.h"

#include <cstring>

#include "values/number_format.h"

namespace dialogs {
namespace {

// format_amount's text: the number in 14 characters, then the sign character.
constexpr uint8_t kAmountWidth = 15;
constexpr uint8_t kAmountDecimals = 4;
constexpr size_t kAmountDigits = 14;
constexpr char kAmountMode = 'N';

}  // namespace

bool calculator_in_range(double value) {
  return value >= kCalculatorLowest && value <= kCalculatorHighest;
}

bool calculator_digit_fits(double value) {
  const double ten_times = value * 10.0;
  return ten_times >= kCalculatorEntryLowest && ten_times <= kCalculatorEntryHighest;
}

void calculator_text(double value, char (&text)[kCalculatorTextSize]) {
  char amount[kAmountWidth + 8];
  values::format_amount(value, amount, sizeof amount, kAmountWidth, kAmountDecimals, kAmountMode);
  const bool negative = std::strlen(amount) > kAmountDigits && amount[kAmountDigits] == '-';
  amount[kAmountDigits] = '\0';

  const char* digits = amount;
  while (*digits == ' ') ++digits;
  const char* point = std::strchr(digits, '.');
  const size_t integer_digits = point != nullptr ? static_cast<size_t>(point - digits) : std::strlen(digits);

  // Built from the right: decimals and point, the integer digits in groups of three,
  // the sign, then blanks up to the full width.
  std::memset(text, ' ', kCalculatorTextLength);
  text[kCalculatorTextLength] = '\0';
  size_t at = kCalculatorTextLength;
  if (point != nullptr) {
    const size_t tail = std::strlen(point);
    at -= tail;
    std::memcpy(text + at, point, tail);
  }
  for (size_t i = 0; i < integer_digits && at > 0; ++i) {
    if (i > 0 && i % 3 == 0 && at > 1) text[--at] = ',';
    text[--at] = digits[integer_digits - 1 - i];
  }
  if (negative && at > 0) text[--at] = '-';
}

}  // namespace dialogs
