// Normalization of a typed date: the short forms MMDD, MM/DD and MMDDYY, the full form
// MM/DD/YY and "." for today are checked and rewritten as a full date text in place.
// Today's date is the file service's date of the day, "MM/DD/YY" up to 1999 and
// "MM.DD.YY" from 2000; its year and separator complete the short forms.
#pragma once

namespace values {

// Checks and rewrites `text` (a buffer of at least 9 bytes) in place with `today` as
// the date of the day; an invalid date becomes "00/00/00". A year is two digits, 00 to
// 99: a signed year such as "-1" makes the date invalid.
void date_normalize(char* text, const char* today);
// The same with today's date from the file service.
void date_normalize(char* text);

}  // namespace values
