// The data dictionary of a module as the kit reads it from its source: the data files
// with their record types and fields (offsets computed in entry order), the index
// files with their key segments and node geometry, and the last entry whose path code
// names the work directory. Writes "%4s%2sFR.DAT" from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

struct FieldDef {
  uint16_t number = 0;
  char type = 'T';  // T C I L J F D Y
  uint8_t length = 0;
  char key_class = ' ';  // 'P' primary, 'S' tracked key, ' ' none
  uint16_t offset = 0;   // from the start of the record type's buffer
  std::string name;
};

struct RecordTypeDef {
  uint8_t type = 0;  // 1 control record (record 0), 2 data records
  std::vector<FieldDef> fields;
  int size() const;
  const FieldDef* field(uint16_t number) const;
};

enum class FileKind { data, index, work };

struct FileDef {
  uint8_t number = 0;
  FileKind kind = FileKind::data;
  std::string name;
  uint16_t record_length = 0;
  uint8_t path_code = 0;
  int32_t capacity = 0;              // data files: default records; index: derived
  std::vector<RecordTypeDef> types;  // data: 1 and 2; index: 1 (the key segments)
  struct IndexRef {
    uint8_t file;
    char kind;
  };
  std::vector<IndexRef> index_refs;  // data files
  // index files
  uint8_t over = 0;         // the data file indexed
  uint16_t key_length = 0;  // segments and the 4-byte record number
  uint16_t max_keys = 0;    // even, at least 4
  uint16_t max_height = 0;

  const RecordTypeDef* record_type(uint8_t type) const;
  const FieldDef* field(uint8_t type, uint16_t number) const;
  int field_count() const;
  uint16_t saved_size() const;
};

struct Dictionary {
  std::vector<FileDef> files;  // in file-number order, the work entry last
  const FileDef* file(uint8_t number) const;
  // Nodes an index needs for `keys` keys when every node holds only the minimum.
  static int32_t index_nodes_for(int32_t keys, uint16_t max_keys);
  static uint16_t index_height_for(int32_t keys, uint16_t max_keys);
  // Gives every index its capacity and height from the capacity of its data file.
  void size_indexes();
};

std::optional<Dictionary> read_dictionary(const Source& source, std::string& error);

// The dictionary file: header, then for each file its header record and field records
// (23 entries a record), in (file number, record kind) order.
FileImage dictionary_file(const Dictionary& dictionary);

}  // namespace kit
