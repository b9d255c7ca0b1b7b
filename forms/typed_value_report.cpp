// Reporting a refused typed value: message 62 at the form entry's location 76 with the
// typed text; the field entry keeps the operator in the field on that status. A date
// field refuses a typed text that is no date (13/45/26): the normalization would make
// it the empty date and the field would silently hold no date. A blank text, or the
// empty date itself, still clears the date.
#include <string>

#include "dialogs/messages.h"
#include "forms/form_entry.h"
#include "values/typed_value.h"
#include "values/value_types.h"

namespace forms {
namespace {

constexpr const char* kEmptyDate = "00/00/00";

// The typed text asks for no date: blank, or the empty date as a date field shows it.
bool asks_for_no_date(const std::string& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  return typed.substr(first, typed.find_last_not_of(' ') - first + 1) == kEmptyDate;
}

}  // namespace

int16_t check_typed_value(char* text, size_t capacity, const values::TypedField& field) {
  const std::string typed(text);
  const bool accepted = values::typed_value_accepted(text, capacity, field);
  const bool no_date =
      field.type == values::kTypeDayNumber && std::string(text) == kEmptyDate && !asks_for_no_date(typed);
  if (accepted && !no_date) return 0;
  return dialogs::show_message(kFormEntryLocation, kInvalidEntry, typed.c_str());
}

}  // namespace forms
