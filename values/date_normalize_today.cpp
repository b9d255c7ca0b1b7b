// Normalization of a typed date against today's date from the file service: the one
// part of date entry that reaches outside the values subsystem.
#include "files/file_service.h"
#include "values/calendar.h"
#include "values/date_normalize.h"

namespace values {

void date_normalize(char* text) {
  char today[kDateTextSize] = {};
  char time_of_day[6] = {};
  files::fs_date_time(today, time_of_day);
  date_normalize(text, today);
}

}  // namespace values
