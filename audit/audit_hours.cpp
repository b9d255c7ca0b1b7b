// The hours values of the audits (see audit_hours.h).
#include "audit/audit_hours.h"

#include <cmath>
#include <cstdio>

#include "values/round_decimal.h"

namespace audit {
namespace {

// Converts, adds and prints hours held either as decimals or with minutes as hundredths. Addition
// in the minutes form goes through decimal hours and back. Printing splits the value into hours
// and minutes first, then joins them again for the decimal form. Printing alone reads the shared
// flags; addition takes its form from its argument.
double rounded(double value, uint8_t decimals) {
  values::round_decimal(&value, decimals, 'N');
  return value;
}

}  // namespace

AuditHoursFlags& audit_hours_flags() {
  static AuditHoursFlags flags;
  return flags;
}

double audit_hours_to_decimal(double value) {
  const double whole = std::trunc(value);
  return whole + (value - whole) * 100 / 60;
}

double audit_decimal_to_hours(double value) {
  const double whole = std::trunc(value);
  return rounded(whole + (value - whole) * 60 / 100, 2);
}

double audit_add_hours(double a, double b, bool minutes_flag) {
  if (minutes_flag) return audit_decimal_to_hours(audit_hours_to_decimal(a) + audit_hours_to_decimal(b));
  return rounded(a + b, 4);
}

void audit_format_hours(char* text, size_t capacity, double value, int width) {
  const AuditHoursFlags& flags = audit_hours_flags();
  const char sign = value < 0 ? '-' : ' ';
  // The sign is already kept, so the carry below works on a magnitude.
  if (value < 0) value = -value;
  double whole = std::trunc(value);
  double minutes = (value - whole) * (flags.minutes ? 100 : 60);
  if (flags.minutes) minutes = rounded(minutes, 0);
  // Printed through doubles: a whole part beyond the range of int prints its digits.
  if (flags.print_as_minutes) {
    minutes = rounded(minutes, 0);
    // 7.9999 decimal hours leave 59.994 minutes, which round to 60 and print as 8:00.
    if (minutes >= 60) {
      const double hours = std::floor(minutes / 60);
      whole += hours;
      minutes -= hours * 60;
    }
    // The colon, two minute digits and sign take four characters of the width.
    std::snprintf(text, capacity, "%*.0f:%02.0f%c", width > 4 ? width - 4 : 0, whole, minutes, sign);
  } else {
    minutes = rounded(minutes, 4);
    const double decimal = rounded(whole + minutes / 60, 4);
    std::snprintf(text, capacity, "%*.4f%c", width > 1 ? width - 1 : 0, decimal, sign);
  }
}

}  // namespace audit
