// The print text of a layout field item (see print_field_text.h).
#include "report/print_field_text.h"

#include <algorithm>
#include <cstring>

#include "console/screen_output.h"
#include "files/big_endian.h"
#include "files/data_dictionary.h"
#include "files/field_access.h"
#include "report/print_layout.h"
#include "shell/program_context.h"
#include "values/calendar.h"
#include "values/number_format.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace report {
namespace {

namespace item = layout_item;

constexpr size_t kMostText = 256;
constexpr int kAmountDecimals = 4;

// A value as the formatting needs it.
struct FieldValue {
  double real = 0.0;
  int32_t integer = 0;
  char text[kMostText] = {};
};

char type_of(const uint8_t* field) { return static_cast<char>(field[item::kDataType]); }

bool is_text_type(char type) { return type == values::kTypeText || type == values::kTypeCharacters; }

// The value from the bytes of its program form. A program variable holds D, F and J
// as 8-byte doubles, I in 16 bits, L in 32, Y in one byte and T as a zero-terminated
// text; a data field gives J as a 32-bit day number. A text is read no further than
// the `text_limit` characters that can be printed.
void read_value(const uint8_t* bytes, char type, bool variable, size_t text_limit, FieldValue& value) {
  switch (type) {
    case values::kTypeDouble:
    case values::kTypeAmount:
      std::memcpy(&value.real, bytes, sizeof value.real);
      break;
    case values::kTypeDayNumber:
      if (variable) {
        double day_number = 0.0;
        std::memcpy(&day_number, bytes, sizeof day_number);
        value.integer = static_cast<int32_t>(std::clamp(day_number, double{INT32_MIN}, double{INT32_MAX}));
      } else {
        std::memcpy(&value.integer, bytes, sizeof value.integer);
      }
      break;
    case values::kTypeInteger: {
      int16_t integer = 0;
      std::memcpy(&integer, bytes, sizeof integer);
      value.integer = integer;
      break;
    }
    case values::kTypeLong:
      std::memcpy(&value.integer, bytes, sizeof value.integer);
      break;
    case values::kTypeByte:
      value.integer = bytes[0];
      break;
    default:
      std::memcpy(value.text, bytes, strnlen(reinterpret_cast<const char*>(bytes), std::min(text_limit, kMostText - 1)));
      break;
  }
}

// The value of a field item: its program variable (or slot), or the data field of the
// current record of its open data file (the program's module when the item names none).
int16_t fetch_value(const uint8_t* field, FieldValue& value) {
  if (field[item::kVariableMark] == kVariableMark) {
    const auto* bytes = static_cast<const uint8_t*>(layout_value_address(field));
    if (bytes == nullptr) return kNothingBound;
    read_value(bytes, type_of(field), true, field[item::kPrintLength], value);
    return 0;
  }
  char module_code[item::kModuleCodeSize] = {};
  std::memcpy(module_code, field + item::kModuleCode, item::kModuleCodeSize - 1);
  const shell::ProgramContext& context = shell::program_context();
  const char* module = module_code[0] > ' ' ? module_code : context.module_code;
  const int16_t handle = files::find_open_file(module, context.company_code, field[item::kFileNumber]);
  if (handle < 0) return kDataFileNotOpen;
  uint8_t bytes[kMostText + 8] = {};
  const int16_t status =
      files::get_field(field[item::kRecordType], files::get_be16(field + item::kFieldNumber), bytes, handle);
  if (status != 0) return status;
  read_value(bytes, type_of(field), false, kMostText - 1, value);
  return 0;
}

// Amounts: rounded to 4 decimals; 'Z' and 'F' print a zero as nothing; 'D' and 'F'
// print one position narrower, with the sign inverted in every mode of a letter, and
// mark a negative amount by "CR", parentheses or nothing for the selectors -4 to -6.
void format_amount_text(const uint8_t* field, double amount, int16_t selector, char* out, size_t capacity) {
  const uint8_t style = field[item::kPrintStyle];
  const bool credit_style = style == 'D' || style == 'F';
  values::round_decimal(&amount, kAmountDecimals, values::kRoundHalfUp);
  if (amount == 0.0 && (style == 'Z' || style == 'F')) return;
  int width = field[item::kPrintLength];
  if (credit_style && selector < kAlignmentPattern) {
    --width;
    if (selector < -6) {
      amount = -amount;
      selector = static_cast<int16_t>(selector + 4);
    }
  }
  values::format_amount(amount, out, capacity, static_cast<uint8_t>(std::max(width, 0)), field[item::kDecimals],
                        static_cast<char>(field[item::kRounding]));
  if (!credit_style || amount >= 0.0 || selector < -6 || selector > -4) return;
  const size_t length = std::strlen(out);
  if (length > 0) out[length - 1] = '\0';
  char marked[kMostText] = {};
  if (selector == -4) console::format_text(marked, sizeof marked, "%sCR", {out});
  if (selector == -5) console::format_text(marked, sizeof marked, "(%s)", {out});
  if (selector != -6) console::format_text(out, capacity, "%s", {marked});
}

bool zero_suppressed(const uint8_t* field, int32_t value) { return value == 0 && field[item::kPrintStyle] == 'Z'; }

}  // namespace

int16_t print_field_text(const uint8_t* field, int16_t selector, char* out, size_t capacity) {
  out[0] = '\0';
  const int width = field[item::kPrintLength];
  if (selector == kAlignmentPattern) {
    console::format_text(out, capacity, "%*r", {width, 'X'});
    return 0;
  }
  FieldValue value;
  const int16_t status = fetch_value(field, value);
  if (status != 0) return status;
  const uint8_t decimals = field[item::kDecimals];
  const char type = type_of(field);
  switch (type) {
    case values::kTypeDouble:
    case values::kTypeAmount:
      format_amount_text(field, value.real, selector, out, capacity);
      break;
    case values::kTypeInteger:
      if (!zero_suppressed(field, value.integer)) {
        values::format_int(static_cast<int16_t>(value.integer), out, capacity, static_cast<uint8_t>(width), decimals);
      }
      break;
    case values::kTypeLong:
      if (!zero_suppressed(field, value.integer)) {
        values::format_long(value.integer, out, capacity, static_cast<uint8_t>(width), decimals);
      }
      break;
    case values::kTypeDayNumber:
      if (!zero_suppressed(field, value.integer)) {
        console::format_text(out, capacity, "%-*s", {width, values::days_to_date(value.integer)});
      }
      break;
    case values::kTypeByte:
      if (!zero_suppressed(field, value.integer)) console::format_text(out, capacity, "%*d", {width, int{value.integer}});
      break;
    default:
      if (is_text_type(type)) console::format_text(out, capacity, "%-*s", {width, value.text});
      break;
  }
  return 0;
}

}  // namespace report
