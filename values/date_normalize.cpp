// Normalization of a typed date against a given date of the day.
#include "values/date_normalize.h"

#include <cstring>

#include "values/calendar.h"

namespace values {

namespace {

// The typed forms, by their length.
constexpr size_t kMonthDayLength = 4;                // MMDD
constexpr size_t kMonthDayWithSeparator = 5;         // MM/DD
constexpr size_t kMonthDayYearLength = 6;            // MMDDYY
constexpr size_t kFullDateLength = kDateTextLength;  // MM/DD/YY

char separator_of(const char* text) {
  return text[kDateFirstSeparatorAt] == kSecondCenturySeparator ? kSecondCenturySeparator
                                                                : kFirstCenturySeparator;
}

}  // namespace

void date_normalize(char* text, const char* today) {
  char today_text[kDateTextSize] = {};
  // At most eight characters are copied into a zeroed buffer, so the copy stays terminated even
  // when the given date is longer or shorter.
  std::memcpy(today_text, today, strnlen(today, kDateTextLength));
  const int today_year = read_two_digit_field(today_text + kDateYearAt);
  const char today_separator = separator_of(today_text);

  // Only the first character counts, so ".5" also becomes today; the copied date then passes
  // through the same checks as a typed one.
  if (text[0] == '.') std::memcpy(text, today_text, kDateTextSize);

  const int month = read_two_digit_field(text);
  int day = 0;
  int year = 0;
  char separator = kFirstCenturySeparator;
  bool valid = true;
  // The bound of nine makes a text with no zero in its nine bytes fall to the default case.
  switch (strnlen(text, kDateTextSize)) {
    case kMonthDayLength:
      day = read_two_digit_field(text + 2);
      year = today_year;
      separator = today_separator;
      break;
    case kMonthDayWithSeparator:
      day = read_two_digit_field(text + kDateDayAt);
      year = today_year;
      separator = separator_of(text);
      break;
    // "4/1/90" also has six characters: each field stops at its slash, giving month 4, day 1, year
    // 90.
    case kMonthDayYearLength:
      day = read_two_digit_field(text + 2);
      year = read_two_digit_field(text + 4);
      separator = today_separator;
      break;
    case kFullDateLength:
      day = read_two_digit_field(text + kDateDayAt);
      year = read_two_digit_field(text + kDateYearAt);
      separator = separator_of(text);
      break;
    default:
      valid = false;
  }
  // The month range is tested before month_length, which takes only 1 to 12.
  valid = valid && month >= 1 && month <= 12 && year >= 0 && day >= 1 &&
          day <= month_length(month, year, separator);
  if (valid) {
    // All fields are already read into locals, so overwriting the text here loses nothing.
    write_date_text(text, month, separator, day, year);
  } else {
    std::memcpy(text, kEmptyDate, kDateTextSize);
  }
}

}  // namespace values
