// Laying out a company's data and index files (see data_files.h).
#include "kit/data_files.h"

#include <cmath>
#include <cstdio>

#include "files/record_file_header.h"
#include "kit/bytes.h"
#include "kit/file_image.h"
#include "kit/progress.h"
#include "storage/key_index.h"

namespace kit {
namespace {

// A table key that names a file or field by number ("13", or "013").
std::optional<int> number_key(std::string_view key) {
  // Digits only, so signs and blanks are refused, and at most five of them, which keeps atoi
  // within the range of an int.
  if (key.empty() || key.size() > 5 || key.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return std::atoi(std::string(key).c_str());
}

}  // namespace

// Writes one value at the field's offset in the form its type letter asks for. Returns false, with
// the record untouched, when the value has the wrong kind, is too long or out of range, or the
// type is unknown. The record must reach at least to the field's end.
bool encode_field(const FieldDef& field, const FieldValue& value, uint8_t* record) {
  uint8_t* p = record + field.offset;
  if (field.type == 'T' || field.type == 'C') {
    const std::string* text = std::get_if<std::string>(&value);
    if (!text || text->size() > field.length) return false;
    put_blank_padded(p, field.length, *text);
    return true;
  }
  // Both number kinds are range-checked as a double, which holds every 32-bit integer exactly.
  double number = 0;
  if (const int64_t* i = std::get_if<int64_t>(&value))
    number = static_cast<double>(*i);
  else if (const double* d = std::get_if<double>(&value))
    number = *d;
  else
    return false;
  // The whole-number types ask for an integer in the source: 5.0 is refused for them even though
  // it has no fraction.
  bool integral = std::holds_alternative<int64_t>(value);
  switch (field.type) {
    case 'Y':
      if (!integral || number < 0 || number > 255) return false;
      p[0] = static_cast<uint8_t>(number);
      return true;
    case 'I':
      if (!integral || number < -32768 || number > 32767) return false;
      put_be16(p, static_cast<uint16_t>(static_cast<int16_t>(number)));
      return true;
    case 'L':
    case 'J':
      if (!integral || number < -2147483648.0 || number > 2147483647.0) return false;
      put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(number)));
      return true;
    case 'F': {
      // Stored as a 32-bit count of ten-thousandths: 18.5 becomes 185000, and the largest value
      // that fits is 214748.3647. Rounding first keeps a product that falls just short of a whole
      // number from being cut down by the cast.
      double scaled = std::round(number * 10000.0);
      if (scaled < -2147483648.0 || scaled > 2147483647.0) return false;
      put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(scaled)));
      return true;
    }
    case 'D':
      // Doubles are stored low byte first, unlike the integers above.
      put_le_double(p, number);
      return true;
    default:
      return false;
  }
}

bool read_company_data(Reader& reader, const toml::table& root, const Dictionary& dictionary,
                       CompanyData& data) {
  if (const toml::table* capacity = reader.subtable(root, "capacity")) {
    for (const auto& [key, value] : *capacity) {
      std::optional<int> number = number_key(key.str());
      // The limit of 256 is checked before the cast, since 257 would otherwise wrap round to file
      // 1.
      const FileDef* file =
          number && *number < 256 ? dictionary.file(static_cast<uint8_t>(*number)) : nullptr;
      std::optional<int64_t> records = value.value<int64_t>();
      // is_integer is tested as well because value<int64_t>() may also convert a number written as
      // a float, such as 100.0. Errors do not end the loop, so one run can report several.
      if (!file || file->kind != FileKind::data)
        reader.fail(value, "\"" + std::string(key.str()) + "\" is no data file of the dictionary");
      else if (!value.is_integer() || !records || *records < 1 || *records > 50000000)
        reader.fail(value, "a capacity is a number of records from 1 to 50000000");
      else
        data.capacity[file->number] = static_cast<int32_t>(*records);
    }
  }
  if (const toml::table* control = reader.subtable(root, "control")) {
    const FileDef* employees = dictionary.file(1);
    for (const auto& [key, value] : *control) {
      std::optional<int> number = number_key(key.str());
      const FieldDef* field =
          employees && number ? employees->field(1, static_cast<uint16_t>(*number)) : nullptr;
      if (!field || *number <= 4) {
        reader.fail(value,
                    "\"" + std::string(key.str()) + "\" is no control field of file 1 that a company sets");
        // Nothing below may run for a refused key, as `field` may be null.
        continue;
      }
      FieldValue v;
      if (value.is_integer())
        v = *value.value<int64_t>();
      else if (value.is_floating_point())
        v = *value.value<double>();
      else if (value.is_string())
        v = **value.as_string();
      // A trial encoding into a scratch record just long enough to reach the field's end. It
      // applies the same rules as the later writing, so a value that cannot be stored is reported
      // here with its place in the source.
      std::vector<uint8_t> probe(static_cast<size_t>(field->offset + field->length));
      if (!encode_field(*field, v, probe.data()))
        reader.fail(value, "control field " + std::to_string(*number) + " (type " + field->type + ", " +
                               std::to_string(field->length) + " bytes) cannot hold this value");
      else
        data.control[1][field->number] = v;
    }
  }
  return reader.ok();
}

// The precisions cut the module to four characters and the company to two, while the file number
// gets at least two digits: "ABCD", "01" and 3 give "ABCD0103.DAT".
std::string data_file_name(const std::string& module, const std::string& company, int file) {
  char name[32];
  std::snprintf(name, sizeof name, "%.4s%.2s%02d.DAT", module.c_str(), company.c_str(), file);
  return name;
}

// Builds the record in layers, each over the one before: zeros, blanks in the text fields, the
// company's control values, then the file header.
std::vector<uint8_t> data_record_zero(const FileDef& file, int32_t capacity,
                                      const std::map<uint16_t, FieldValue>& control) {
  std::vector<uint8_t> record(file.record_length, 0);
  const RecordTypeDef* type = file.record_type(1);
  for (const FieldDef& field : type ? type->fields : std::vector<FieldDef>{})
    if (field.type == 'T' || field.type == 'C')
      put_blank_padded(record.data() + field.offset, field.length, "");
  // Numbers without a field in record type 1 are passed over, and the result of encode_field is
  // ignored; read_company_data has already refused values that do not fit.
  for (const auto& [number, value] : control)
    if (const FieldDef* field = file.field(1, number)) encode_field(*field, value, record.data());
  // Written last, so that neither the blanks nor a control value can replace the header's bytes.
  files::encode_file_header(files::FileHeader{1, 0, capacity, 0}, record.data());
  return record;
}

// Builds the first node of an index that holds no keys yet: root and height are 0, and the key
// length and limits come from the definition. Pass a definition whose capacity is already settled,
// as it goes into the header.
std::vector<uint8_t> index_node_zero(const FileDef& index) {
  namespace x = storage::index_layout;
  std::vector<uint8_t> node(index.record_length, 0);
  uint8_t* h = node.data();
  files::encode_file_header(files::FileHeader{1, 0, index.capacity, 0}, h);
  put_be32(h + x::kRoot, 0);
  put_be16(h + x::kHeight, 0);
  put_be16(h + x::kKeyLength, index.key_length);
  put_be16(h + x::kMaxKeys, index.max_keys);
  put_be16(h + x::kMaxHeight, index.max_height);
  h[x::kDamaged] = 'N';
  return node;
}

// Returns "" or the first failure. It stops at that file, and the files laid out before it stay in
// the directory.
std::string lay_out_data_files(const Dictionary& dictionary, const CompanyData& data,
                               const std::string& module, const std::string& company,
                               const std::filesystem::path& directory) {
  // A copy, because the company's capacities replace those of the dictionary, which the caller
  // keeps unchanged. A data file the company does not mention keeps the dictionary's capacity.
  Dictionary sized = dictionary;
  for (FileDef& file : sized.files) {
    auto at = data.capacity.find(file.number);
    if (file.kind == FileKind::data && at != data.capacity.end()) file.capacity = at->second;
  }
  // Must follow the loop above, so that the indexes are sized with the company's capacities and
  // not the dictionary's.
  sized.size_indexes();
  for (const FileDef& file : sized.files) {
    std::filesystem::path path = directory / data_file_name(module, company, file.number);
    report_progress("laying out " + path.filename().string());
    std::string failed;
    if (file.kind == FileKind::data) {
      auto control = data.control.find(file.number);
      failed = write_laid_out_file(
          path,
          data_record_zero(
              file, file.capacity,
              control == data.control.end() ? std::map<uint16_t, FieldValue>{} : control->second),
          file.capacity);
    } else if (file.kind == FileKind::index) {
      failed = write_laid_out_file(path, index_node_zero(file), file.capacity);
    }
    // Also passes for a file that is neither data nor index: nothing is written for it and
    // `failed` stays empty.
    if (!failed.empty()) return failed;
  }
  return "";
}

}  // namespace kit
