// Normalization of a typed date: the short forms MMDD, MM/DD and MMDDYY, the full form
// MM/DD/YY and "." for today are checked and rewritten as a full date text in place.
// Today's date comes from the local clock, "MM/DD/YY" up to 1999 and "MM.DD.YY" from
// 2000 (the file service's date of the day is the same text); its year and separator
// complete the short forms.
#pragma once

#include "platform/dos_system.h"

namespace values {

// Checks and rewrites `text` (a buffer of at least 9 bytes) in place with `today` as
// the date of the day; an invalid date becomes "00/00/00". A year is two digits, 00 to
// 99: a signed year such as "-1" makes the date invalid.
void date_normalize(char* text, const char* today);
// The same with today's date.
void date_normalize(char* text);
// The date text of a clock reading, and today's, into `out` (at least 9 bytes).
void date_text_of(const platform::LocalTime& now, char* out);
void today_date_text(char* out);

}  // namespace values
