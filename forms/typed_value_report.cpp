// Reporting a refused typed value: message 62 at the form entry's location 76 with the
// typed text; the field entry keeps the operator in the field on that status.
#include "dialogs/messages.h"
#include "forms/form_entry.h"
#include "values/typed_value.h"

namespace forms {

int16_t check_typed_value(char* text, size_t capacity, const values::TypedField& field) {
  if (values::typed_value_accepted(text, capacity, field)) return 0;
  return dialogs::show_message(kFormEntryLocation, kInvalidEntry, text);
}

}  // namespace forms
