// Field definitions of forms and layouts (see field_item.h).
#include "kit/field_item.h"

#include <string_view>

#include "forms/screen_formats.h"
#include "kit/bytes.h"

namespace kit {
namespace {

namespace f = forms::form_item;

// Decides the default justification: every type letter but T and C counts as a number and goes to
// the right.
bool numeric(char type) {
  return type != 'T' && type != 'C';
}

}  // namespace

// Reads one field definition and returns nothing if any part is refused. Missing keys get defaults
// that depend on the use, the dictionary and the width of the marker.
std::optional<FieldSpec> read_field_spec(Reader& reader, const toml::table& table, const std::string& context,
                                         const std::string& name, FieldUse use, const Dictionary& dictionary,
                                         const std::string& module, int marker_width) {
  if (use == FieldUse::form)
    reader.allow_keys(table, {"var", "data", "type", "width", "decimals", "no_sign", "round", "display",
                              "entry", "edit", "justify", "check", "lookup", "decimals_table"});
  else
    reader.allow_keys(table, {"var", "data", "type", "width", "decimals", "no_sign", "round", "style"});
  FieldSpec field;
  std::string what = context + "field \"" + name + "\"";
  const FieldDef* data_field = nullptr;
  // Both sides are equal when both keys are there or neither is, so one test refuses the two
  // cases.
  if (table.contains("var") == table.contains("data")) {
    reader.fail(table, what + " is bound either to a program variable (var) or to a data field (data)");
    return std::nullopt;
  }
  if (table.contains("var")) {
    std::optional<int64_t> number = reader.integer(table, "var", 1, 65535);
    if (!number) return std::nullopt;
    field.number = static_cast<uint16_t>(*number);
  } else {
    const toml::table* data = reader.subtable(table, "data");
    if (!data) return std::nullopt;
    reader.allow_keys(*data, {"file", "field", "record", "module"});
    std::optional<int64_t> file = reader.integer(*data, "file", 1, 254);
    std::optional<int64_t> number = reader.integer(*data, "field", 1, 65534);
    int64_t record = reader.integer_or(*data, "record", 1, 255, 2);
    field.module = reader.text_or(*data, "module", 4, module);
    if (!file || !number) return std::nullopt;
    field.variable = false;
    field.file = static_cast<uint8_t>(*file);
    field.record_type = static_cast<uint8_t>(record);
    field.number = static_cast<uint16_t>(*number);
    const FileDef* def = dictionary.file(field.file);
    // Only fields of the caller's own module can be looked up in this dictionary. A field of
    // another module is accepted unchecked, and its type then defaults to T.
    data_field = field.module == module && def ? def->field(field.record_type, field.number) : nullptr;
    if (field.module == module && !data_field) {
      reader.fail(*data, what + ": file " + std::to_string(*file) + " has no field " +
                             std::to_string(*number) + " in record type " + std::to_string(record));
      return std::nullopt;
    }
  }
  std::string_view types = use == FieldUse::form ? "CTDFIJLY" : "DFIJLTY";
  // Reports have no type C in their list, so a dictionary field of type C becomes T there; forms
  // keep it.
  char dictionary_type =
      data_field ? (data_field->type == 'C' && use == FieldUse::report ? 'T' : data_field->type) : 'T';
  field.type = reader.letter_or(table, "type", types, dictionary_type);
  field.width = static_cast<uint8_t>(reader.integer_or(table, "width", 1, 80, marker_width));
  field.decimals = static_cast<uint8_t>(reader.integer_or(table, "decimals", 0, 6, 0));
  // The sign flag shares the byte with the decimals, which fits because they go no higher than 6:
  // 2 decimals without sign are stored as 0x82. Code that wants the count must mask the top bit.
  if (reader.flag_or(table, "no_sign", false)) field.decimals |= 0x80;
  field.rounding = reader.letter_or(table, "round", "NUT", 'N');
  // Has to come after the type is settled, as the default follows from it.
  field.justify = reader.letter_or(table, "justify", "LR", numeric(field.type) ? 'R' : 'L');
  if (use == FieldUse::form) {
    field.display = reader.letter_or(table, "display", "HLl ", ' ');
    field.entry = reader.letter_or(table, "entry", "IMVD", 'I');
    field.edit = reader.letter_or(table, "edit", "ZDF ", ' ');
    field.decimals_index = static_cast<uint8_t>(reader.integer_or(table, "decimals_table", 0, 255, 0));
  } else {
    // A report's "style" lands in the same member as a form's "edit" and takes the same letters.
    field.edit = reader.letter_or(table, "style", "ZDF ", ' ');
  }
  // The reads with defaults give a value in any case, so their failures show only in the reader
  // and are collected here once.
  if (!reader.ok()) return std::nullopt;
  return field;
}

// Writes only part of the definition: justify, display, entry, edit and decimals_index are left to
// the caller.
void put_field_bytes(uint8_t* record, const FieldSpec& field) {
  put_be16(record + f::kFieldNumber, field.number);
  // For a program variable the module, file and record type bytes stay as the caller had them, so
  // the record should be initialised beforehand.
  if (!field.variable) {
    put_zstring(record + f::kModuleCode, f::kModuleCodeSize, field.module);
    record[f::kFileNumber] = field.file;
    record[f::kRecordType] = field.record_type;
  }
  record[f::kVariableMark] = field.variable ? 'V' : 'F';
  record[f::kWidth] = field.width;
  record[f::kDataType] = static_cast<uint8_t>(field.type);
  // Goes out with the no-sign bit still in it.
  record[f::kDecimals] = field.decimals;
  record[f::kRounding] = static_cast<uint8_t>(field.rounding);
}

}  // namespace kit
