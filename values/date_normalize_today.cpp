// Today's date as a date text, from the local clock, and the normalization of a typed
// date against it.
#include "platform/dos_system.h"
#include "values/calendar.h"
#include "values/date_normalize.h"

namespace values {
namespace {
int last_two_digits(int value) {
  return (value < 0 ? -value : value) % 100;
}
}  // namespace

void date_text_of(const platform::LocalTime& now, char* out) {
  const char separator = now.year >= 2000 ? kSecondCenturySeparator : kFirstCenturySeparator;
  write_date_text(out, last_two_digits(now.month), separator, last_two_digits(now.day),
                  last_two_digits(now.year));
}

void today_date_text(char* out) {
  date_text_of(platform::dos().local_time(), out);
}

void date_normalize(char* text) {
  char today[kDateTextSize] = {};
  today_date_text(today);
  date_normalize(text, today);
}

}  // namespace values
