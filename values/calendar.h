// The day-number calendar: the 8-character date text MMsDDsYY whose separator carries
// the century, the signed day number stored in records, and the conversions between
// them. Owns the layout of the date text, the month tables and the leap-year rule that
// stored day numbers were computed with (1900 counted as a leap year, 2000 not).
#pragma once

#include <cstdint>

namespace values {

// Date text: month, separator, day, separator, two-digit year; 8 characters and a zero.
constexpr int kDateTextLength = 8;
constexpr int kDateTextSize = kDateTextLength + 1;
constexpr int kDateMonthAt = 0;
constexpr int kDateFirstSeparatorAt = 2;
constexpr int kDateDayAt = 3;
constexpr int kDateSecondSeparatorAt = 5;
constexpr int kDateYearAt = 6;

// The separator is the century: "/" for 1900 to 1999, "." for 2000 to 2099.
constexpr char kFirstCenturySeparator = '/';
constexpr char kSecondCenturySeparator = '.';
constexpr const char* kEmptyDate = "00/00/00";

// Day 1 is 01/01/00; the second century starts at 01.01.00; 12.31.99 is the last day.
constexpr int32_t kFirstCenturyDays = 36525;
constexpr int32_t kSecondCenturyStart = kFirstCenturyDays + 1;
constexpr int32_t kLastDayNumber = 73049;

// Days before each month of a year without 29 February, January first.
constexpr int16_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int16_t kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Whether year `year` (0 to 99) of the century given by `separator` has 29 February:
// every year divisible by 4, except year 00 of the second century.
bool has_february_29(int year, char separator);
// Length of `month` (1 to 12) in that year.
int month_length(int month, int year, char separator);

// The number held by the two characters at `text` (after leading blanks, an optional
// sign and digits, as a typed number reads); a zero byte ends the field early.
int read_two_digit_field(const char* text);
// Writes "%02d%c%02d%c%02d" of month, separator, day, separator, year (each 0 to 99)
// into `out` (at least kDateTextSize bytes).
void write_date_text(char* out, int month, char separator, int day, int year);

// Day number of a normalized date text. The text is not validated, but a month outside
// 1 to 12 (the empty date "00/00/00" among them) or a text shorter than a date gives 0,
// no date.
int32_t date_to_days(const char* text);
// Date text of a day number in a static buffer that the next call overwrites:
// "00/00/00" for 0 or below, 12.31.99 for anything above the last day.
const char* days_to_date(int32_t day_number);

}  // namespace values
