// The value-check items of a form (see form_entry.h): a list of allowed values, the
// beginning of a key of an index, a record in use in a data file, or a range.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogs/messages.h"
#include "runtime/text_helpers.h"
#include "storage/data_dictionary.h"
#include "forms/form_entry.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "forms/screen_formats.h"
#include "runtime/program_context.h"
#include "values/number_parse.h"
#include "values/value_types.h"

namespace forms {

namespace {

// The item's bytes from `from` up to `to` (exclusive) as a text ending at its first
// zero: whatever the file holds, nothing is read past the item.
std::string_view item_text(const uint8_t* item, size_t from, size_t to) {
  const char* text = reinterpret_cast<const char*>(item + from);
  return std::string_view(text, strnlen(text, to - from));
}

int16_t refused(const char* text) {
  dialogs::show_message(kFormEntryLocation, kInvalidEntry, text);
  return kInvalidEntry;
}

// The open file a check names: its module code (the program's when blank) and number.
int16_t checked_file(const uint8_t* check) {
  char module_code[form_item::kModuleCodeSize] = {};
  std::memcpy(module_code, check + form_item::kCheckModuleCode, form_item::kModuleCodeSize - 1);
  const runtime::ProgramContext& context = runtime::program_context();
  return storage::find_open_file(module_code[0] > ' ' ? module_code : context.module_code,
                                 context.company_code, check[form_item::kCheckFileNumber]);
}

bool is_text_field(const uint8_t* item) {
  const char type = static_cast<char>(item[form_item::kDataType]);
  return type == values::kTypeText || type == values::kTypeCharacters;
}

// Whether a listed value is the field's value: the same text, or for a numeric field
// the same number (a shown value is zero-padded, "0002" for 2).
bool same_value(const uint8_t* item, std::string_view listed, std::string_view value) {
  if (listed == value) return true;
  if (is_text_field(item)) return false;
  double listed_number = 0.0, number = 0.0;
  return values::parse_double(std::string(listed).c_str(), &listed_number) == 0 &&
         values::parse_double(std::string(value).c_str(), &number) == 0 && listed_number == number;
}

// '3' or 'S': one of the values from offset 9, each ended by "|", as many as the count
// says (and the item holds).
int16_t check_list(const uint8_t* item, const uint8_t* check, const char* text) {
  std::string_view values = item_text(check, form_item::kListValues, form_item::kCheckKind);
  const std::string_view wanted = runtime::trim_blanks(text);
  for (int n = 0; n < check[form_item::kListCount]; ++n) {
    const size_t bar = values.find('|');
    if (bar == std::string_view::npos) break;
    if (same_value(item, runtime::trim_blanks(values.substr(0, bar)), wanted)) return 0;
    values.remove_prefix(bar + 1);
  }
  return refused(text);
}

// '1' or 'V': the beginning of a key of the index; the key's first width characters
// become the value.
int16_t check_key(const uint8_t* item, const uint8_t* check, char* text, size_t capacity) {
  const int16_t handle = checked_file(check);
  if (handle < 0) return kBadHandle;
  uint8_t key[storage::kMaxKeyLength] = {};
  std::string_view typed(text);
  typed = runtime::trim_trailing(typed);
  typed = typed.substr(0, sizeof key);
  std::memcpy(key, typed.data(), typed.size());
  const int32_t found = storage::index_find(key, static_cast<int16_t>(typed.size()), 0, handle);
  if (found == -storage::kKeyNotFound) return refused(text);
  if (found < 0) return static_cast<int16_t>(-found);
  // The code part of the key: its fields without the record number at the end.
  size_t width = std::min<size_t>({size_t{item[form_item::kWidth]}, capacity - 1, sizeof key});
  const int key_length = storage::index_key_length_of(handle);
  if (key_length > storage::index_layout::kRecordNumberSize) {
    width =
        std::min<size_t>(width, static_cast<size_t>(key_length - storage::index_layout::kRecordNumberSize));
  }
  std::memcpy(text, key, width);
  text[width] = '\0';
  return 0;
}

// 'D' or '2': a record number in use in the data file.
int16_t check_record(const uint8_t* check, const char* text) {
  const int16_t handle = checked_file(check);
  if (handle < 0) return kBadHandle;
  int32_t record_number = 0;
  if (values::parse_number(text, &record_number, values::kTypeLong) != 0 || record_number < 1)
    return refused(text);
  const int16_t status = storage::record_in_use(record_number, handle);
  if (status == storage::kRecordInUse) return 0;
  if (status == 0 || status == storage::kShortTransfer) return refused(text);
  return status;
}

// Any other kind: between the low and the high bound, as texts for text fields and as
// numbers for numeric fields.
int16_t check_bounds(const uint8_t* item, const uint8_t* check, const char* text) {
  const std::string low(item_text(check, form_item::kLowBound, form_item::kHighBound));
  const std::string high(item_text(check, form_item::kHighBound, form_item::kCheckKind));
  bool inside;
  if (is_text_field(item)) {
    inside = std::strcmp(low.c_str(), text) <= 0 && std::strcmp(text, high.c_str()) <= 0;
  } else {
    inside = values::check_range(low.c_str(), text, high.c_str()) == 0;
  }
  return inside ? 0 : refused(text);
}

}  // namespace

int16_t value_check(const uint8_t* item, char* text, size_t capacity) {
  if (item[form_item::kValueCheck] != 'Y') return 0;
  const uint8_t* check = companion_item(item, item_kind::kValueCheck);
  if (check == nullptr) return 0;
  switch (check[form_item::kCheckKind]) {
    case '3':
    case 'S':
      return check_list(item, check, text);
    case '1':
    case 'V':
      return check_key(item, check, text, capacity);
    case 'D':
    case '2':
      return check_record(check, text);
    default:
      return check_bounds(item, check, text);
  }
}

}  // namespace forms
