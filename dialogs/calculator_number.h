// The calculator's numbers: the value range it can display, the limit of entry by
// digits, and the 18-character display text (four decimals, thousands separated by
// commas, a leading "-" for a negative value) that the display, the memory line and
// the tape share.
#pragma once

#include <cstddef>

namespace dialogs {

// Displayable values; the negative side stops at three decimals.
constexpr double kCalculatorLowest = -999999999.999;
constexpr double kCalculatorHighest = 999999999.9999;
// A further integer digit is taken while ten times the value lies within these.
constexpr double kCalculatorEntryLowest = -999999999.9999;
constexpr double kCalculatorEntryHighest = 999999999.9999;
// What a division by zero gives: outside the range, so it shows as an error.
constexpr double kCalculatorDivisionByZero = -9999999999.0;

constexpr size_t kCalculatorTextLength = 18;
// The text and its terminating zero.
constexpr size_t kCalculatorTextSize = kCalculatorTextLength + 1;

bool calculator_in_range(double value);
bool calculator_digit_fits(double value);

// The display text of a value in range: exactly 18 characters, right-aligned.
void calculator_text(double value, char (&text)[kCalculatorTextSize]);

}  // namespace dialogs
