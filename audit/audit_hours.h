// The hours values of the audits: doubles in decimal hours (7.5 is 7 hours 30 minutes)
// or, with the hours-and-minutes flag of the payroll control record, with minutes as
// hundredths (7.30 is 7 hours 30 minutes); their conversion, addition and printing.
// The posting programs have hours routines of their own.
#pragma once

#include <cstddef>

namespace audit {

// What the payroll control record says, read when an audit starts.
struct AuditHoursFlags {
  bool minutes = false;           // field 26: values hold minutes as hundredths
  bool print_as_minutes = false;  // field 27: printed as hours and minutes, else decimal
};
AuditHoursFlags& audit_hours_flags();

// Whole hours plus the fraction read as hundredths of minutes: 7.30 gives 7.5.
double audit_hours_to_decimal(double value);
// Whole hours plus the fraction as minutes, rounded to 2 decimals: 7.5 gives 7.30.
double audit_decimal_to_hours(double value);
// With the minutes flag in hours-and-minutes form (7.30 + 0.45 = 8.15), else decimal
// hours rounded to 4 decimals.
double audit_add_hours(double a, double b, bool minutes_flag);
// The value in `width` characters (the cost-center audit uses 12), with a trailing
// '-' for a negative value and a blank otherwise: "%*d:%02d%c" as hours and minutes
// (minutes that round to 60 carry into the hour), "%*.4lf%c" as decimal hours. Never
// writes more than `capacity` bytes with the terminator.
void audit_format_hours(char* text, size_t capacity, double value, int width);

}  // namespace audit
