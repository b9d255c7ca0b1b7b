// Typed numbers: parsing by data type and the range check.
#include "values/number_parse.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "values/decimal_reader.h"
#include "values/value_types.h"

namespace values {

namespace {

// The integer part of `value` reduced to its low `bits` bits, as a signed number (fmod
// is exact for every double); an infinite value has no low bits and gives 0.
int64_t low_bits_of_integer_part(double value, int bits) {
  if (!std::isfinite(value)) return 0;
  const double modulus = std::ldexp(1.0, bits);
  // The remainder is smaller in magnitude than 2 to the power bits, so the cast fits; it keeps the
  // sign of the value.
  const auto reduced = static_cast<int64_t>(std::fmod(std::trunc(value), modulus));
  const uint64_t pattern = static_cast<uint64_t>(reduced) & ((uint64_t{1} << bits) - 1);
  const uint64_t sign_bit = uint64_t{1} << (bits - 1);
  // Flipping the sign bit and subtracting it extends the sign: for 16 bits, 40000 becomes 7232,
  // then 7232 - 32768 = -25536.
  return static_cast<int64_t>(pattern ^ sign_bit) - static_cast<int64_t>(sign_bit);
}

}  // namespace

// Strips blanks at both ends and accepts a "-" in front or behind. Both set the same flag, so
// "-5-" is still negative. Only the first character is checked here, and on kNotANumber the output
// is left untouched.
int16_t parse_double(const char* text, double* value) {
  std::string_view typed(text);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  if (!typed.empty()) {
    const char first = typed.front();
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.')) {
      return kNotANumber;
    }
  }
  bool negative = false;
  if (!typed.empty() && typed.front() == '-') {
    negative = true;
    typed.remove_prefix(1);
  }
  if (!typed.empty() && typed.back() == '-') {
    negative = true;
    typed.remove_suffix(1);
  }
  const double magnitude = read_decimal(typed);
  *value = negative ? -magnitude : magnitude;
  return 0;
}

// The output must have room for the type: 2 bytes for an integer, 4 for a long, 8 otherwise. It is
// written only on success. Integers too large for their type wrap, so 70000 as a 16-bit integer
// stores 4464.
int16_t parse_number(const char* text, void* out, char type) {
  if (type != kTypeDouble && type != kTypeAmount && type != kTypeInteger && type != kTypeLong) {
    return kNotANumber;
  }
  double value = 0.0;
  if (const int16_t status = parse_double(text, &value); status != 0) return status;
  if (type == kTypeInteger) {
    const auto integer = static_cast<int16_t>(low_bits_of_integer_part(value, 16));
    // Copying bytes puts no alignment demand on the output pointer.
    std::memcpy(out, &integer, sizeof integer);
  } else if (type == kTypeLong) {
    const auto integer = static_cast<int32_t>(low_bits_of_integer_part(value, 32));
    std::memcpy(out, &integer, sizeof integer);
  } else {
    std::memcpy(out, &value, sizeof value);
  }
  return 0;
}

// Both bounds belong to the range. A text that fails to parse counts as out of range, and a low
// bound above the high one rejects every value.
int16_t check_range(const char* low, const char* value, const char* high) {
  double low_value = 0.0;
  double typed_value = 0.0;
  double high_value = 0.0;
  if (parse_double(low, &low_value) != 0 || parse_double(value, &typed_value) != 0 ||
      parse_double(high, &high_value) != 0) {
    return 1;
  }
  return low_value <= typed_value && typed_value <= high_value ? 0 : 1;
}

}  // namespace values
