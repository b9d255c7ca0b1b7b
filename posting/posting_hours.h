// Hours of the posting programs: kept either as decimal hours or in hours-and-minutes
// form (7.30 is 7 hours 30 minutes), as the payroll control record says; their
// conversion, addition, screen text and reading from an entered text.
#pragma once

#include <string>
#include <string_view>

#include "posting/posting_program.h"

namespace posting {

struct HoursRules {
  bool hours_and_minutes = false;  // control field 26: values are kept as h.mm
  bool show_as_minutes = false;    // control field 27: values are shown as h:mm
  PostingProgram program = PostingProgram::automatic;
};

// The hours form to decimal hours and back (the identity with decimal hours). The
// interactive posting rounds a converted value to 2 decimals (whole minutes), carrying
// 60 minutes into the hour; the automatic posting keeps it unrounded.
double hours_to_decimal(const HoursRules& rules, double hours);
double decimal_to_hours(const HoursRules& rules, double decimal_hours);
// a + b in the hours form, through decimal hours rounded to 4 decimals. Subtraction is
// the addition of the negated value.
double add_hours(const HoursRules& rules, double a, double b);

// The screen text of an hours value in a field of `width` characters: the number and a
// trailing sign character (blank, or "-" for a negative value). Shown as h:mm when the
// display flag is on, or, for a negative width, exactly when the values are kept in
// hours-and-minutes form; else with 4 decimals. Minutes that round to 60 carry into the
// hour.
std::string format_hours(const HoursRules& rules, double value, int width);

// The hours value of an entered text: leading blanks skipped; a "-" at either end makes
// the value negative (as a whole: "-7:30" is minus 7 hours 30 minutes). In hours-and-
// minutes form the hours and minutes are split at the first ":", ";" or "."; a single
// digit of minutes is tens ("7.5" is 7 hours 50 minutes); 60 minutes and more carry into
// the hours; the result is rounded to 2 decimals. In decimal hours the number rounded
// to 4 decimals. A text that is no number reads as 0.
double parse_hours(const HoursRules& rules, std::string_view text);

}  // namespace posting
