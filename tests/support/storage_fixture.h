// Small storage installations for tests, fuzz targets and the benchmark: a data
// dictionary of module ZPAY and company 01 with one employee-like data file (file 02)
// and its two indexes, a 'P' index on the employee number (file 03) and an 'S' index
// on the name (file 04), the path table, and the three files laid out to capacity with
// every record and node free. Also the byte builders the fixture is made of, for tests
// that need other layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/data_dictionary.h"
#include "tests/support/temp_directory.h"

namespace test_support {

// One field entry of a dictionary field record.
struct DictionaryField {
  uint16_t number;
  char key_class;  // 'P', 'S' or ' '
  char type;
  uint8_t length;
};

// The 148-byte records of a data dictionary, in the order they are added (which must
// be ascending by file number and record kind).
class DictionaryBuilder {
 public:
  void add_file(uint8_t file_number, uint16_t record_length, char file_kind, uint8_t path_code,
                uint16_t field_count, uint16_t saved_size,
                const std::vector<std::pair<uint8_t, char>>& indexes);
  void add_fields(uint8_t file_number, uint8_t record_type, bool continuation,
                  const std::vector<DictionaryField>& fields);
  // A last record of another file (file 99), which the loader never reads as fields.
  void add_closing_record(uint8_t path_code);
  // The whole file: header (hint, count, capacity, highest = count) and the records.
  std::string bytes() const;

 private:
  std::vector<std::string> records_;
};

// A record file laid out to capacity, every record free.
std::string record_file_bytes(uint16_t record_length, int32_t capacity);
// An empty index file laid out to capacity.
std::string index_file_bytes(uint16_t node_size, int32_t capacity, uint16_t key_length, uint16_t max_keys,
                             uint16_t max_height);
// The smallest node size that holds `max_keys` keys of `key_length` (and the header).
uint16_t node_size_for(uint16_t key_length, uint16_t max_keys);

struct StorageFixtureOptions {
  int32_t data_capacity = 40;
  int32_t index_capacity = 80;
  uint16_t primary_max_keys = 4;
  uint16_t secondary_max_keys = 4;
  uint16_t max_height = 12;
  uint16_t record_length = 64;
  uint8_t name_length = 20;
  // How many bytes each write lays down when the files are laid out (0: each file in
  // one write). The kernel keeps the pages of one write in one page-cache folio as
  // large as the write, and every later small write into a large folio is dearer; the
  // files are laid out a page a write, as the installation kit lays them out, and the
  // benchmark can choose other pieces to show by how much.
  size_t layout_piece = 4096;
};

// The fixture's files and fields.
constexpr int16_t kDataFile = 2;
constexpr int16_t kPrimaryIndex = 3;
constexpr int16_t kSecondaryIndex = 4;
constexpr int16_t kNumberField = 1;  // 'T' 6, key class 'P'
constexpr int16_t kNameField = 2;    // 'T' name length, key class 'S'
constexpr int16_t kAmountField = 3;  // 'F'
constexpr int16_t kHoursField = 4;   // 'D'
constexpr int16_t kCountField = 5;   // 'I'
constexpr int16_t kDateField = 6;    // 'J'
constexpr int kNumberLength = 6;

class StorageFixture {
 public:
  explicit StorageFixture(const StorageFixtureOptions& options = {});
  ~StorageFixture();
  StorageFixture(const StorageFixture&) = delete;
  StorageFixture& operator=(const StorageFixture&) = delete;

  const StorageFixtureOptions& options() const { return options_; }
  // The AUSER directory (holds the dictionary and the path table) and the data files'.
  const std::string& user_directory() const { return directory_->path(); }
  std::string data_directory() const { return directory_->path() + "data/"; }
  std::string file_path(int16_t file_number) const;
  std::string read_file(int16_t file_number) const;
  void write_file(int16_t file_number, const std::string& bytes) const;

  // Replaces the dictionary (the path table's code 1 stays the data directory).
  void write_dictionary(const std::string& bytes) const;

  // Opens the three files through open_files (shared, changes allowed): 0 or the
  // status. The handles are data, primary, secondary.
  int16_t open(uint8_t access = 0);
  int16_t data = -1;
  int16_t primary = -1;
  int16_t secondary = -1;

  // Fills the data record buffer with an employee (other fields zero).
  void set_employee(const std::string& number, const std::string& name) const;
  // The key of the primary / secondary index for a number or name and a record.
  std::vector<uint8_t> primary_key(const std::string& number, int32_t record) const;
  std::vector<uint8_t> secondary_key(const std::string& name, int32_t record) const;

 private:
  StorageFixtureOptions options_;
  std::unique_ptr<TempDirectory> directory_;
  std::string saved_auser_;
  bool had_auser_ = false;
  storage::FileListEntry list_[4] = {};
};

// Takes the storage messages while it lives: each (location number, status, text) shown.
struct ShownMessage {
  int16_t location;
  int16_t status;
  std::string text;
};
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  const std::vector<ShownMessage>& shown() const;
  void clear();
};

// What the dispatcher does after a program left (shell::reset_program_state): every
// handle closed, the locks released, the arena and the open-file table reset.
void reset_storage_state();

}  // namespace test_support
