// Decimal rounding of a double: its "%30.6lf" text, rounded as text, read back. The text
// is the format engine's: the system's floating conversion with six decimals,
// right-aligned in 30 characters; it is built here straight from that conversion, into
// storage kept from one call to the next, since every amount stored in a record is
// rounded this way three times.
//
// Most values take a shorter way to the same result. Below 1e8 the text holds the
// value's millionths exactly (15 significant digits at most, under the 16 the
// conversion writes), so the text is the whole number T of millionths nearest the
// value, and the rounding on the text is integer arithmetic on T: the kept part, the
// first dropped digit, the increment's carry. T is taken from the value times 1e6,
// whose error there is far below a hundredth of a millionth; where the value lies
// within a tenth of a millionth of half-way between two millionths (so that the
// conversion's own rounding decides T), the text is built and rounded after all. The
// result, the kept number over a power of ten, is one correctly rounded division, as
// reading the cut text back is.
#include "values/round_decimal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "values/decimal_reader.h"
#include "values/float_conversion.h"
#include "values/value_types.h"

namespace values {
namespace {

constexpr double kFastLimit = 1e8;
constexpr double kMillionths = 1e6;
constexpr double kTieMargin = 0.1;  // in millionths, around the half-way point
constexpr int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The rounding on the millionths; false where the text must decide.
bool round_by_millionths(double& value, uint8_t decimals_byte, char mode) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kFastLimit)) return false;
  const double scaled = magnitude * kMillionths;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < kTieMargin) return false;
  const auto millionths = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const int decimals = decimals_of(decimals_byte);
  int64_t kept = millionths;
  int kept_decimals = kRoundingTextDecimals;
  if (decimals < kRoundingTextDecimals) {
    const int64_t unit = kPowersOfTen[kRoundingTextDecimals - decimals];
    kept = millionths / unit;
    const int64_t first_dropped = millionths % unit / (unit / 10);
    if ((mode == kRoundHalfUp && first_dropped >= 5) || (mode == kRoundUp && first_dropped != 0)) ++kept;
    kept_decimals = decimals;
  }
  const double rounded = static_cast<double>(kept) / static_cast<double>(kPowersOfTen[kept_decimals]);
  // A zero of either sign is written without one.
  value = value < 0.0 ? -rounded : rounded;
  return true;
}

}  // namespace

void round_decimal_by_text(double* value, uint8_t decimals_byte, char mode) {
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

void round_decimal(double* value, uint8_t decimals_byte, char mode) {
  if (round_by_millionths(*value, decimals_byte, mode)) return;
  round_decimal_by_text(value, decimals_byte, mode);
}

}  // namespace values
