// The field bytes that a screen form's field item and a print layout's field item
// share (offsets 8 to 26 and the decimals-table index): what a field is bound to (a
// program variable or a data field), its width, type, decimals, rounding and display
// codes. One reader of the source's field definitions serves both compilers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/dictionary.h"
#include "kit/toml_source.h"

namespace kit {

struct FieldSpec {
  bool variable = true;  // 'V': bound to a program variable
  uint16_t number = 0;   // variable number, or data field number
  std::string module;    // data fields
  uint8_t file = 0, record_type = 2;
  uint8_t width = 0;
  char type = 'T';
  uint8_t decimals = 0;  // bit 7: no sign position
  char rounding = 'N';
  char display = ' ';  // forms: 'H', 'L', 'l', other
  char entry = 'I';    // forms: 'I', 'M', 'V', else display only
  char edit = ' ';     // 'Z', 'D', 'F' (the print style of a layout)
  char justify = 'L';
  uint8_t decimals_index = 0;
};

enum class FieldUse { form, report };

// Reads one field definition; marker_width is the width the picture shows.
// `context` begins every message ("form 1 of program 13: ").
std::optional<FieldSpec> read_field_spec(Reader& reader, const toml::table& table, const std::string& context,
                                         const std::string& name, FieldUse use, const Dictionary& dictionary,
                                         const std::string& module, int marker_width);

// Writes offsets 8 to 25 of an item record.
void put_field_bytes(uint8_t* record, const FieldSpec& field);

}  // namespace kit
