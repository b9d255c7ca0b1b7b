// The values of field items and their display (see form_entry.h): fetching from the
// bound variable or the data file's record buffer, storing a checked value back, and
// the text of a value by data type and edit code, for the screen and for print.
#include <algorithm>
#include <cstring>

#include "console/screen_output.h"
#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "runtime/program_context.h"
#include "values/print_value.h"
#include "values/value_types.h"

namespace forms {

namespace {

constexpr size_t kTextSize = sizeof(ItemValue{}.text);
char shown_text[kTextSize];

bool is_variable_field(const uint8_t* item) {
  return item[form_item::kVariableMark] == 'V';
}
char type_of(const uint8_t* item) {
  return static_cast<char>(item[form_item::kDataType]);
}

// The open data file of a data field (its module, or the program's when blank), -1 when
// it is not open.
int16_t data_file_of(const uint8_t* item) {
  char module_code[form_item::kModuleCodeSize] = {};
  std::memcpy(module_code, item + form_item::kModuleCode, form_item::kModuleCodeSize - 1);
  const runtime::ProgramContext& context = runtime::program_context();
  const char* module = module_code[0] > ' ' ? module_code : context.module_code;
  return storage::find_open_file(module, context.company_code, item[form_item::kFileNumber]);
}

}  // namespace

uint8_t field_attribute_flags(const uint8_t* item) {
  switch (item[form_item::kAttribute]) {
    case 'H':
      return 65;
    case 'L':
      return 64;
    case 'l':
      return 0;
    default:
      return 1;
  }
}

int16_t fetch_item_value(const uint8_t* item, ItemValue& value) {
  const char type = type_of(item);
  if (is_variable_field(item)) {
    size_t capacity = 0;
    const auto* bytes = static_cast<const uint8_t*>(item_value_address(item, &capacity));
    if (bytes == nullptr) return kItemMissing;
    // A variable's numbers are read in their own width; a text up to the field's width.
    values::read_program_value(bytes, std::min<size_t>(capacity, item[form_item::kWidth] + 1u), type, true,
                               value);
    return 0;
  }
  const int16_t handle = data_file_of(item);
  if (handle < 0) return kBadHandle;
  uint8_t field[kTextSize + 8] = {};
  const int16_t status = storage::get_field(item[form_item::kRecordType],
                                            runtime::get_be16(item + form_item::kFieldNumber), field, handle);
  if (status != 0) return status;
  values::read_program_value(field, kTextSize, type, false, value);
  return 0;
}

int16_t store_item_value(const uint8_t* item, const char* text, const values::TypedValue& value) {
  const char type = type_of(item);
  uint8_t bytes[kTextSize] = {};
  size_t length = 0;  // the bytes of the program form
  switch (type) {
    case values::kTypeDouble:
    case values::kTypeAmount:
      std::memcpy(bytes, &value.real, length = sizeof value.real);
      break;
    case values::kTypeDayNumber:
      if (is_variable_field(item)) {
        const double day_number = value.integer;
        std::memcpy(bytes, &day_number, length = sizeof day_number);
      } else {
        std::memcpy(bytes, &value.integer, length = sizeof value.integer);
      }
      break;
    case values::kTypeInteger: {
      const auto integer = static_cast<int16_t>(value.integer);
      std::memcpy(bytes, &integer, length = sizeof integer);
      break;
    }
    case values::kTypeLong:
      std::memcpy(bytes, &value.integer, length = sizeof value.integer);
      break;
    case values::kTypeByte:
      bytes[0] = static_cast<uint8_t>(value.integer);
      length = 1;
      break;
    default:
      length = std::min(std::strlen(text), static_cast<size_t>(item[form_item::kWidth]));
      std::memcpy(bytes, text, length);
      bytes[length++] = '\0';
      break;
  }
  if (is_variable_field(item)) {
    size_t capacity = 0;
    auto* variable = static_cast<uint8_t*>(item_value_address(item, &capacity));
    if (variable == nullptr) return kItemMissing;
    if (length > capacity) {
      // A text longer than the variable's slot keeps what fits, terminated.
      length = capacity;
      bytes[length - 1] = '\0';
    }
    std::memcpy(variable, bytes, length);
    return 0;
  }
  const int16_t handle = data_file_of(item);
  if (handle < 0) return kBadHandle;
  return storage::set_field(item[form_item::kRecordType], runtime::get_be16(item + form_item::kFieldNumber),
                            bytes, handle);
}

void format_item_value(const uint8_t* item, const ItemValue& value, int16_t selector, char* out,
                       size_t capacity) {
  const values::PrintForm form{type_of(item), item[form_item::kEditCode], item[form_item::kWidth],
                               item[form_item::kDecimals], static_cast<char>(item[form_item::kRounding])};
  values::format_print_text(form, value, selector, out, capacity);
}

int16_t show_field(const uint8_t* item, int16_t row_offset, int16_t column_offset) {
  shown_text[0] = '\0';
  ItemValue value;
  const int16_t status = fetch_item_value(item, value);
  if (status != 0) return status;
  format_item_value(item, value, column_offset, shown_text, sizeof shown_text);
  if (column_offset < 0) return 0;
  const int width = item[form_item::kWidth];
  console::print_at(static_cast<int16_t>(item[form_item::kRow] + row_offset),
                    static_cast<int16_t>(item[form_item::kColumn] + column_offset),
                    static_cast<uint8_t>(field_attribute_flags(item) & 0x3F), "%-*.*s",
                    {width, width, shown_text});
  return 0;
}

const char* shown_field_text() {
  return shown_text;
}

}  // namespace forms
