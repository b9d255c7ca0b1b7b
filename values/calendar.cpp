// The day-number calendar: date text to day number and back.
#include "values/calendar.h"

#include <cstring>

namespace values {

bool has_february_29(int year, char separator) {
  if (year % 4 != 0) return false;
  return !(year == 0 && separator == kSecondCenturySeparator);
}

int month_length(int month, int year, char separator) {
  if (month == 2 && has_february_29(year, separator)) return 29;
  return kMonthLength[month - 1];
}

// The first character that does not fit ends the number: "4/" gives 4, " 7" gives 7, "-1" gives -1
// and "ab" gives 0.
int read_two_digit_field(const char* text) {
  int at = 0;
  while (at < 2 && text[at] == ' ') ++at;
  bool negative = false;
  if (at < 2 && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  int number = 0;
  for (; at < 2 && text[at] >= '0' && text[at] <= '9'; ++at) number = number * 10 + (text[at] - '0');
  return negative ? -number : number;
}

namespace {

void write_two_digits(char* out, int number) {
  out[0] = static_cast<char>('0' + number / 10 % 10);
  out[1] = static_cast<char>('0' + number % 10);
}

}  // namespace

void write_date_text(char* out, int month, char separator, int day, int year) {
  write_two_digits(out + kDateMonthAt, month);
  out[kDateFirstSeparatorAt] = separator;
  write_two_digits(out + kDateDayAt, day);
  out[kDateSecondSeparatorAt] = separator;
  write_two_digits(out + kDateYearAt, year);
  out[kDateTextLength] = '\0';
}

int32_t date_to_days(const char* text) {
  // All eight bytes must be there before the fields are read at fixed places; what follows the
  // eighth is not looked at.
  if (strnlen(text, kDateTextLength) < static_cast<size_t>(kDateTextLength)) return 0;
  const int month = read_two_digit_field(text + kDateMonthAt);
  const int day = read_two_digit_field(text + kDateDayAt);
  const int year = read_two_digit_field(text + kDateYearAt);
  const char separator = text[kDateFirstSeparatorAt];
  if (month < 1 || month > 12) return 0;
  const bool second_century = separator == kSecondCenturySeparator;

  // The count as if every year divisible by 4 had its 29 February behind it already.
  int32_t days = 365 * year + year / 4 + kDaysBeforeMonth[month - 1] + day;
  // Take back the leap day not yet reached in January and February of a leap year,
  // and 29 February 2000, which the second century does not have.
  if ((year % 4 == 0 && month <= 2) || (days > 59 && second_century)) {
    // Outside year 00, one day goes when one reason holds and two when both do: 02.29.04 counts
    // 1460 + 1 + 31 + 29 = 1521 and drops to 1519, while 03.01.04 also counts 1521 but drops to
    // 1520, one day later.
    if (year % 4 != 0 || !second_century || year == 0 || month >= 3) {
      days -= 1;
    } else {
      days -= 2;
    }
  }
  // Stands for 29 February 1900, which year / 4 leaves out: 01/01/01 counts 365 + 0 + 0 + 1 = 366
  // and becomes 367.
  days += 1;
  if (second_century) days += kFirstCenturyDays;
  return days;
}

const char* days_to_date(int32_t day_number) {
  static char date_text[kDateTextSize];
  if (day_number <= 0) {
    std::memcpy(date_text, kEmptyDate, kDateTextSize);
    return date_text;
  }
  // Keeps the year loop from passing 99: 73049 less 36525 is 36524, exactly the days of the second
  // century.
  int32_t days = day_number > kLastDayNumber ? kLastDayNumber : day_number;
  char separator = kFirstCenturySeparator;
  if (days >= kSecondCenturyStart) {
    separator = kSecondCenturySeparator;
    days -= kFirstCenturyDays;
  }
  int year = 0;
  for (;;) {
    const int year_length = has_february_29(year, separator) ? 366 : 365;
    // Days count from 1, so day 366 of a leap year still belongs to it.
    if (days <= year_length) break;
    days -= year_length;
    ++year;
  }
  int month = 1;
  // Day 60 is over 31 and leaves 29 in month 2, which is not over 29, giving 02/29/00. The month
  // cannot pass 12, since days is at most the year's length.
  while (days > month_length(month, year, separator)) {
    days -= month_length(month, year, separator);
    ++month;
  }
  write_date_text(date_text, month, separator, static_cast<int>(days), year);
  return date_text;
}

}  // namespace values
