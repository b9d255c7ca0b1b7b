// The data and index files of one company laid out to their capacity with every
// record free: record 0 of a data file holds the header numbers and the values of its
// control record, node 0 of an index file the tree header of an empty tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kit/dictionary.h"
#include "kit/toml_source.h"

namespace kit {

// A value of a control record field: a number or a text, by the field's type.
using FieldValue = std::variant<int64_t, double, std::string>;

// Company settings: data file capacities and control record values, by file number.
struct CompanyData {
  std::map<uint8_t, int32_t> capacity;
  std::map<uint8_t, std::map<uint16_t, FieldValue>> control;
};

// Reads [capacity] (records by file number) and [control] (file 01's control record
// by field number) of a company source, checked against the dictionary.
bool read_company_data(Reader& reader, const toml::table& root, const Dictionary& dictionary,
                       CompanyData& data);

// The stored form of a value in a record buffer (texts blank-padded, integers
// big-endian, 'F' scaled by 10000, 'D' little-endian); false when the value does not
// fit the field.
bool encode_field(const FieldDef& field, const FieldValue& value, uint8_t* record);

// The name of a module file: "%4s%2s%02d.DAT".
std::string data_file_name(const std::string& module, const std::string& company, int file);

// Writes every data and index file of the dictionary into directory; "" or what failed.
std::string lay_out_data_files(const Dictionary& dictionary, const CompanyData& data,
                               const std::string& module, const std::string& company,
                               const std::filesystem::path& directory);

// Record 0 of a data file, as laid out by lay_out_data_files.
std::vector<uint8_t> data_record_zero(const FileDef& file, int32_t capacity,
                                      const std::map<uint16_t, FieldValue>& control);
// Node 0 of an empty index file.
std::vector<uint8_t> index_node_zero(const FileDef& index);

}  // namespace kit
