// The floating conversion (see float_conversion.h).
#include "values/float_conversion.h"

#include <algorithm>
#include <cmath>

namespace values {
namespace {

// 5 x 10 to the power -k, for k = 0 to 16.
constexpr double kRounding[17] = {5.0,  0.5,   0.05,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7, 5e-8,
                                  5e-9, 5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};
constexpr int kSignificantDigits = 16;

// Hands out the digits of a value in [1, 10) (or 0): the integer part, then the
// fraction times 10; from the 17th digit on, "0".
class DigitSource {
 public:
  explicit DigitSource(double value) : value_(value) {}
  char next() {
    if (produced_++ >= kSignificantDigits) return '0';
    int digit = std::clamp(static_cast<int>(value_), 0, 9);
    value_ = (value_ - digit) * 10.0;
    return static_cast<char>('0' + digit);
  }

 private:
  double value_;
  int produced_ = 0;
};

void append_exponent(int exponent, std::string& out) {
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  exponent = std::abs(exponent);
  if (exponent >= 100) out += static_cast<char>('0' + exponent / 100 % 10);
  out += static_cast<char>('0' + exponent / 10 % 10);
  out += static_cast<char>('0' + exponent % 10);
}

}  // namespace

void float_conversion(double value, int precision, char style, std::string& out) {
  // Not a number and infinity have no decimal exponent: scaling would never end.
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (value < 0) {
    out += '-';
    value = -value;
  }
  if (std::isinf(value)) {
    out += "inf";
    return;
  }

  // Decimal exponent: the value scaled into [1, 10).
  int exponent = 0;
  if (value > 0) {
    while (value < 1) {
      value *= 10;
      --exponent;
    }
    while (value >= 10) {
      value /= 10;
      ++exponent;
    }
  }

  // Digit count; style g is written as style e or as style f.
  bool exponent_form = style == 'e';
  int digits;
  if (style == 'e') {
    digits = precision + 1;
  } else if (style == 'f') {
    digits = exponent + precision + 1;
  } else {
    // Style f with p significant digits can show at most p integer digits, so an
    // exponent of p or more takes style e (p below the exponent alone would drop the
    // last integer digit: 1000000 would read 100000).
    digits = precision;
    exponent_form = exponent < -4 || precision <= exponent;
  }

  if (digits >= 0) {
    value += kRounding[std::min(digits, 16)];
    if (value >= 10) {
      value = 1;
      ++exponent;
      if (!exponent_form) ++digits;
    }
  }

  DigitSource source(value);
  if (exponent_form) {
    for (int i = 0; i < digits; ++i) {
      if (i == 1) out += '.';
      out += source.next();
    }
    append_exponent(exponent, out);
    return;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(std::max(digits <= 0 ? precision : -exponent - 1, 0)), '0');
    for (int i = 0; i < digits; ++i) out += source.next();
    return;
  }
  for (int i = 0; i < digits; ++i) {
    if (i == exponent + 1) out += '.';
    out += source.next();
  }
}

}  // namespace values
