// Reporting a refused typed value: message 62 at the form entry's location 76 with the
// typed text; the field entry keeps the operator in the field on that status. A date
// that is no date (13/45/26) is refused here too, where the value check of its type
// would take it as no date at all; a date typed as empty ("", 0, 00/00/00) stays the
// empty date.
#include <cstring>

#include "dialogs/messages.h"
#include "forms/form_entry.h"
#include "runtime/text_helpers.h"
#include "values/calendar.h"
#include "values/typed_value.h"
#include "values/value_types.h"

namespace forms {

namespace {

// A date typed as no date: nothing but zeros, separators and blanks.
bool typed_as_empty_date(const char* text) { return text[std::strspn(text, "0/. ")] == '\0'; }

}  // namespace

int16_t check_typed_value(char* text, size_t capacity, const values::TypedField& field) {
  char typed[sizeof(ItemValue{}.text)];
  runtime::copy_text_to(typed, sizeof typed, text);
  if (values::typed_value_accepted(text, capacity, field)) {
    if (field.type != values::kTypeDayNumber || std::strcmp(text, values::kEmptyDate) != 0 ||
        typed_as_empty_date(typed)) {
      return 0;
    }
    runtime::copy_text_to(text, capacity, typed);
  }
  return dialogs::show_message(kFormEntryLocation, kInvalidEntry, text);
}

}  // namespace forms
