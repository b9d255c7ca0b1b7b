// The entry of a form field by field (see form_entry.h): each enterable field is shown,
// edited with the field editor at its occurrence's position, and its result acted on:
// back to the previous field, a jump of n fields, a value shown again and checked, or
// a typed value checked, converted and stored.
#include "forms/form_entry.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "runtime/big_endian.h"
#include "forms/screen_formats.h"
#include "forms/selection_list.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "values/value_types.h"

namespace forms {

namespace {

constexpr size_t kEditSize = sizeof(ItemValue{}.text);
constexpr int16_t kLookupColumn = 80;  // added to the column: function key 6 enabled

char entry_class(const uint8_t* item) {
  return static_cast<char>(item[form_item::kEntryClass]);
}

bool is_enterable(const uint8_t* item) {
  const char entry = entry_class(item);
  return item[form_item::kKind] == item_kind::kField && item[form_item::kWidth] > 0 &&
         (entry == 'I' || entry == 'M' || entry == 'V');
}

bool is_text_type(const uint8_t* item) {
  const char type = static_cast<char>(item[form_item::kDataType]);
  return type == values::kTypeText || type == values::kTypeCharacters;
}

bool is_jump(const char* text) {
  return text[0] == ';' || text[0] == '@';
}

std::vector<const uint8_t*> enterable_fields(uint8_t form) {
  std::vector<const uint8_t*> fields;
  for (int i = first_form_item(form); i >= 0 && i < form_item_count(); ++i) {
    const uint8_t* item = form_item_at(i);
    if (item[form_item::kForm] != form) break;
    if (is_enterable(item)) fields.push_back(item);
  }
  return fields;
}

values::TypedField typed_field_of(const uint8_t* item) {
  values::TypedField field;
  field.type = static_cast<char>(item[form_item::kDataType]);
  field.width = item[form_item::kWidth];
  field.decimals = item[form_item::kDecimals];
  field.rounding = static_cast<char>(item[form_item::kRounding]);
  field.justification = static_cast<char>(item[form_item::kJustification]);
  return field;
}

// The field's current value as the operator edits it: the shown text without its
// trailing blanks, and without its leading blanks for right-justified and non-text
// fields.
void edit_text_of(const uint8_t* item, char (&buffer)[kEditSize]) {
  show_field(item, -1, -1);
  std::string_view text = shown_field_text();
  if (item[form_item::kJustification] == 'R' || !is_text_type(item)) {
    const size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  }
  const size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  text = text.substr(0, kEditSize - 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

// Where an occurrence of the form is entered.
struct Occurrence {
  uint8_t form;
  int16_t row_offset;
  int16_t column_offset;
};

// Edits one field until it is left: function key 1 shows the field's help, function key
// 6 its look-up list, whose chosen code is edited on.
int16_t edit_one(const uint8_t* item, const Occurrence& at, char (&buffer)[kEditSize]) {
  const bool lookup = companion_item(item, item_kind::kLookupDefinition) != nullptr;
  const auto row = static_cast<int16_t>(item[form_item::kRow] + at.row_offset);
  const auto column =
      static_cast<int16_t>(item[form_item::kColumn] + at.column_offset + (lookup ? kLookupColumn : 0));
  for (;;) {
    const int16_t result =
        console::edit_field(row, column, field_attribute_flags(item), item[form_item::kWidth], buffer);
    if (result == console::kKeyF1) {
      dialogs::help(runtime::program_context().program_number, at.form,
                    static_cast<char>(item[form_item::kVariableMark]),
                    runtime::get_be16(item + form_item::kFieldNumber));
      continue;
    }
    if (result == console::kKeyF6) {
      char code[kEditSize];
      runtime::copy_text_to(code, sizeof code, buffer);
      if (select_from_list(item, code, 1) == 0) runtime::copy_text_to(buffer, sizeof buffer, code);
      continue;
    }
    return result;
  }
}

// Ends the entry with a status, shown as a message at location 76.
int16_t ending_status(int16_t status, const char* text) {
  dialogs::show_message(kFormEntryLocation, status, text);
  return status;
}

// A typed value: checked by data type and by the value-check item, converted, stored
// and shown. 0, 62 (the operator stays in the field), or the status that ends entry.
int16_t accept_typed_value(const uint8_t* item, const Occurrence& at, const char* typed) {
  char text[kEditSize];
  runtime::copy_text_to(text, sizeof text, typed);
  const values::TypedField field = typed_field_of(item);
  if (check_typed_value(text, sizeof text, field) != 0) return kInvalidEntry;
  int16_t status = value_check(item, text, sizeof text);
  if (status == kInvalidEntry) return kInvalidEntry;
  values::TypedValue value;
  if (status == 0) status = values::convert_typed_value(text, field, &value);
  if (status == 0) status = store_item_value(item, text, value);
  if (status != 0) return ending_status(status, text);
  show_field(item, at.row_offset, at.column_offset);
  return 0;
}

// The current value, shown again and tested against the value-check item.
int16_t recheck_shown_value(const uint8_t* item, const Occurrence& at) {
  show_field(item, at.row_offset, at.column_offset);
  char text[kEditSize];
  edit_text_of(item, text);
  return value_check(item, text, sizeof text);
}

}  // namespace

int16_t enter_form_occurrence(uint8_t form, int16_t occurrence, int16_t& field_position) {
  Occurrence at{form, 0, 0};
  int16_t status = repeat_offsets(form, occurrence, &at.row_offset, &at.column_offset);
  if (status != 0) return status;
  const std::vector<const uint8_t*> fields = enterable_fields(form);
  const int count = static_cast<int>(fields.size());
  int current = field_position == kFromLastField ? count - 1 : field_position > 0 ? field_position : 0;
  while (current >= 0 && current < count) {
    const uint8_t* item = fields[current];
    char buffer[kEditSize];
    edit_text_of(item, buffer);
    const int16_t result = edit_one(item, at, buffer);

    if (result == kBack) {
      if (current == 0) {
        field_position = kFromLastField;
        return kBack;
      }
      --current;
      continue;
    }
    if (result == 0 && is_jump(buffer)) {
      show_field(item, at.row_offset, at.column_offset);
      if (entry_class(item) == 'M') {
        dialogs::show_message(kFormEntryLocation, kInvalidEntry, buffer);
        continue;
      }
      const int steps = std::atoi(buffer + 1);
      if (steps <= 0) {
        field_position = kJumpAlone;
        return 0;
      }
      // Every field passed is shown and checked; a field of class 'M', or one whose value
      // does not pass its check, stops the jump.
      int target = current + 1;
      for (; target < count && target < current + steps; ++target) {
        if (entry_class(fields[target]) == 'M') break;
        if (recheck_shown_value(fields[target], at) != 0) break;
      }
      current = target;
      continue;
    }
    if (result == console::kFieldUnchanged) {
      status = recheck_shown_value(item, at);
      if (status == kInvalidEntry) continue;
      if (status != 0) return ending_status(status, buffer);
      ++current;
      continue;
    }
    status = accept_typed_value(item, at, buffer);
    if (status == kInvalidEntry) continue;
    if (status != 0) return status;
    ++current;
  }
  field_position = 0;
  return 0;
}

int16_t enter_form(uint8_t form, int16_t first_occurrence, int16_t& field_position) {
  const int16_t last = repeat_count(form);
  int16_t occurrence = first_occurrence;
  for (;;) {
    const int16_t status = enter_form_occurrence(form, occurrence, field_position);
    if (status == kBack && occurrence > first_occurrence) {
      --occurrence;
      field_position = kFromLastField;
      continue;
    }
    if (status != 0 || field_position == kJumpAlone || occurrence >= last) return status;
    ++occurrence;
    field_position = 0;
  }
}

}  // namespace forms
