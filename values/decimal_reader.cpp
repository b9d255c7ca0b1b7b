// Reading the decimal number at the start of a text.
#include "values/decimal_reader.h"

#include <charconv>
#include <limits>

namespace values {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

double read_decimal(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  const size_t number_start = at;
  // Decimal position of the first significant digit, relative to the point, to tell an
  // overflow from an underflow when the number is out of range.
  long magnitude = 0;
  bool seen_digit = false;
  bool seen_significant = false;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    seen_digit = true;
    if (text[at] != '0') seen_significant = true;
    if (seen_significant) ++magnitude;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
      seen_digit = true;
      if (!seen_significant && text[at] == '0') --magnitude;
      if (text[at] != '0') seen_significant = true;
    }
  }
  if (!seen_digit) return 0.0;
  // An exponent counts only with at least one digit after "e" and its sign.
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent_at = at + 1;
    bool exponent_negative = false;
    if (exponent_at < text.size() && (text[exponent_at] == '-' || text[exponent_at] == '+')) {
      exponent_negative = text[exponent_at] == '-';
      ++exponent_at;
    }
    if (exponent_at < text.size() && is_digit(text[exponent_at])) {
      for (; exponent_at < text.size() && is_digit(text[exponent_at]); ++exponent_at) {
        if (exponent < 100000) exponent = exponent * 10 + (text[exponent_at] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      at = exponent_at;
    }
  }
  if (!seen_significant) return negative ? -0.0 : 0.0;

  double value = 0.0;
  const char* first = text.data() + number_start;
  const auto result = std::from_chars(first, text.data() + at, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace values
