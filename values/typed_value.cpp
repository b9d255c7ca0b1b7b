// Checks of typed values by data type, and their conversion for storage.
#include "values/typed_value.h"

#include <algorithm>
#include <cstring>

#include "values/calendar.h"
#include "values/date_normalize.h"
#include "values/format_engine.h"
#include "values/number_parse.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace values {

namespace {

// The bounds of the fixed-range types.
constexpr const char* kAmountLow = "-214748.36";
constexpr const char* kAmountHigh = "214748.36";
constexpr const char* kIntegerLow = "-32768";
constexpr const char* kIntegerHigh = "32767";
constexpr const char* kLongLow = "-2147483648";
constexpr const char* kLongHigh = "2147483647";
constexpr const char* kByteLow = "0";
constexpr const char* kByteHigh = "255";
// A double field shows at most 9 integer digits.
constexpr int kMostDoubleDigits = 9;
// Text fields with this justification are padded on the left, all others on the right.
constexpr char kRightJustified = 'R';

// Whether the text is a whole number: truncating it to 0 decimals leaves it unchanged.
bool is_integral(const char* text) {
  double value = 0.0;
  if (parse_double(text, &value) != 0) return false;
  double truncated = value;
  round_decimal(&truncated, 0, kTruncate);
  return truncated == value;
}

// The largest value a double field shows: as many nines as integer digits fit, a point
// when the field has decimals, and a nine for each decimal.
bool double_fits(const char* text, const TypedField& field) {
  const int decimals = decimals_of(field.decimals);
  int digits = field.width - (has_sign_position(field.decimals) ? 1 : 0) - (decimals > 0 ? 1 : 0) - decimals;
  if (digits > kMostDoubleDigits) digits = kMostDoubleDigits;
  // "-M", whose tail is "M": the low and the high bound in one text.
  char low_bound[2 + kMostDoubleDigits + 1 + 16] = "-";
  const char* high_bound = low_bound + 1;
  char* end = low_bound + 1;
  for (int i = 0; i < digits; ++i) *end++ = '9';
  if (decimals > 0) {
    *end++ = '.';
    for (int i = 0; i < decimals; ++i) *end++ = '9';
  }
  *end = '\0';
  return check_range(low_bound, text, high_bound) == 0;
}

// Copies `from` into `text` of `capacity` bytes, cut to fit.
void store_text(char* text, size_t capacity, const char* from) {
  if (capacity == 0) return;
  const size_t length = std::min(std::strlen(from), capacity - 1);
  std::memmove(text, from, length);
  text[length] = '\0';
}

void normalize_date(char* text, size_t capacity) {
  // One byte more than a date, so that a longer text stays too long to be one.
  char date[kDateTextSize + 1] = {};
  std::memcpy(date, text, strnlen(text, std::min(capacity, static_cast<size_t>(kDateTextSize))));
  date_normalize(date);
  store_text(text, capacity, date);
}

void pad_text(char* text, size_t capacity, const TypedField& field) {
  const size_t length = std::strlen(text);
  if (length >= field.width) return;
  char padded[256];
  const int blanks = static_cast<int>(field.width - length);
  if (field.justification == kRightJustified) {
    format_text(padded, sizeof padded, "%*r%s", {blanks, ' ', text});
  } else {
    format_text(padded, sizeof padded, "%s%*r", {text, blanks, ' '});
  }
  store_text(text, capacity, padded);
}

}  // namespace

bool typed_value_accepted(char* text, size_t capacity, const TypedField& field) {
  switch (field.type) {
    case kTypeDouble:
      return double_fits(text, field);
    case kTypeAmount:
      return check_range(kAmountLow, text, kAmountHigh) == 0;
    case kTypeInteger:
      return is_integral(text) && check_range(kIntegerLow, text, kIntegerHigh) == 0;
    case kTypeLong:
      return check_range(kLongLow, text, kLongHigh) == 0;
    case kTypeByte:
      return is_integral(text) && check_range(kByteLow, text, kByteHigh) == 0;
    case kTypeDayNumber:
      normalize_date(text, capacity);
      return true;
    case kTypeText:
      pad_text(text, capacity, field);
      return true;
    default:
      return true;
  }
}

int16_t convert_typed_value(const char* text, const TypedField& field, TypedValue* out) {
  *out = TypedValue{};
  switch (field.type) {
    case kTypeDouble:
    case kTypeAmount: {
      const int16_t status = parse_number(text, &out->real, field.type);
      round_decimal(&out->real, field.decimals, field.rounding);
      return status;
    }
    case kTypeLong:
      return parse_number(text, &out->integer, kTypeLong);
    case kTypeInteger:
    case kTypeByte: {
      int16_t integer = 0;
      const int16_t status = parse_number(text, &integer, kTypeInteger);
      out->integer = field.type == kTypeByte ? static_cast<uint8_t>(integer) : integer;
      return status;
    }
    case kTypeDayNumber:
      out->integer = date_to_days(text);
      return 0;
    default:
      return 0;
  }
}

}  // namespace values
