// The print text of a layout field item (see print_field_text.h).
#include "report/print_field_text.h"

#include <algorithm>
#include <cstring>

#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "values/print_value.h"
#include "values/value_types.h"

namespace report {
namespace {

namespace item = layout_item;

char type_of(const uint8_t* field) {
  return static_cast<char>(field[item::kDataType]);
}

// The value of a field item: its program variable (or slot), or the data field of the
// current record of its open data file (the program's module when the item names none).
int16_t fetch_value(const uint8_t* field, values::ProgramValue& value) {
  if (field[item::kVariableMark] == kVariableMark) {
    const auto* bytes = static_cast<const uint8_t*>(layout_value_address(field));
    if (bytes == nullptr) return kItemMissing;
    values::read_program_value(bytes, field[item::kPrintLength], type_of(field), true, value);
    return 0;
  }
  char module_code[item::kModuleCodeSize] = {};
  std::memcpy(module_code, field + item::kModuleCode, item::kModuleCodeSize - 1);
  const runtime::ProgramContext& context = runtime::program_context();
  const char* module = module_code[0] > ' ' ? module_code : context.module_code;
  const int16_t handle = storage::find_open_file(module, context.company_code, field[item::kFileNumber]);
  if (handle < 0) return kBadHandle;
  uint8_t bytes[values::kPrintValueTextSize + 8] = {};
  const int16_t status = storage::get_field(field[item::kRecordType],
                                            runtime::get_be16(field + item::kFieldNumber), bytes, handle);
  if (status != 0) return status;
  values::read_program_value(bytes, values::kPrintValueTextSize - 1, type_of(field), false, value);
  return 0;
}

}  // namespace

int16_t print_field_text(const uint8_t* field, int16_t selector, char* out, size_t capacity) {
  out[0] = '\0';
  const values::PrintForm form{type_of(field), field[item::kPrintStyle], field[item::kPrintLength],
                               field[item::kDecimals], static_cast<char>(field[item::kRounding])};
  values::ProgramValue value;
  if (selector != kAlignmentPattern) {
    const int16_t status = fetch_value(field, value);
    if (status != 0) return status;
  }
  values::format_print_text(form, value, selector, out, capacity);
  return 0;
}

}  // namespace report
