// Reporting a refused typed value: message 62 at location 76 with the typed text; the
// field entry keeps the operator in the field on that status.
#include "dialogs/messages.h"
#include "values/typed_value.h"
#include "values/value_types.h"

namespace values {

int16_t check_typed_value(char* text, size_t capacity, const TypedField& field) {
  if (typed_value_accepted(text, capacity, field)) return 0;
  dialogs::show_message(kValueRefusedLocation, kValueRefused, text);
  return kValueRefused;
}

}  // namespace values
