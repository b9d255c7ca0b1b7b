// Writers of small configuration and screen-format files for the unit tests, laid out
// byte by byte as the installation's files are: "UTCONFIG.DAT" (810-byte station
// records), "UTAPPLTB.DAT" (128-byte records behind a record-file header), the company
// file "%4s%2sDS.DAT" (216-byte header, path and authorization records) and the screen
// format file "%4sSCFM.DAT" (36-byte item records sorted by program, each program's
// header record first, directory records behind the highest record in use).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/console_io.h"

namespace test_support {

// A scripted console that lets a test look at the screen each time a key is awaited:
// `before_key` runs before every key is handed out. Keys come only when they are asked
// for (a key check finds none waiting, unless `typed_ahead` is set), so a screen is
// drawn whole before the next key. The script's end answers return; a call that still
// asks after 50 of those throws, so that a loop fails the test instead of hanging it.
// Install it with platform::set_console_io.
class WatchingConsole final : public platform::ConsoleIo {
 public:
  std::deque<uint8_t> keys;
  std::string output;
  int bells = 0;
  bool typed_ahead = false;
  std::function<void()> before_key;
  void type(const std::string& text) {
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  }
  void console_out(uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  uint8_t key_wait() override;
  bool key_ready() override { return typed_ahead && !keys.empty(); }
  void display_bell() override { ++bells; }

 private:
  static constexpr int kMostKeysAfterScript = 50;
  int keys_after_script = 0;
};

// A station record of 810 bytes: the name at 0, the date of the day at 786 and 795,
// the video mode at 807; every other byte 0.
std::string station_record_bytes(const std::string& name, uint8_t video_mode = 0,
                                 const std::string& date_of_day = "");
// "UTCONFIG.DAT" in `directory`: record c + 1 for each console c given, `records`
// records in all (record 0 and the stations not given are zero).
void write_configuration_file(const std::string& directory, const std::map<int, std::string>& stations,
                              int records = 40);

// One module of the application table: its code and the company code of each console
// given (the others blank).
struct ApplicationModule {
  std::string module_code;
  std::map<int, std::string> companies;
};
// "UTAPPLTB.DAT": records 1 to n for the modules; the header's last record is n unless
// `last_record` is given.
void write_application_table(const std::string& directory, const std::vector<ApplicationModule>& modules,
                             int32_t last_record = -1);

struct CompanyFile {
  std::string company_code;
  std::string company_name;
  std::string header_title;
  std::map<int, uint8_t> path_numbers;     // program number -> path number
  std::map<int, uint16_t> authorizations;  // entry 0 to 104 -> number
};
void write_company_file(const std::string& directory, const std::string& module_code,
                        const CompanyFile& company);

// A screen-format item as it is held in memory (36 bytes: form, kind, row, column,
// four bytes of pointer, then the item's own bytes from offset 8).
class FormItem {
 public:
  FormItem(uint8_t form, uint8_t kind, uint8_t row, uint8_t column);
  // Offsets as held in memory.
  FormItem& byte(size_t offset, uint8_t value);
  FormItem& be16(size_t offset, uint16_t value);
  FormItem& text(size_t offset, const std::string& value);
  // A field item (kind 3): field or variable number, the 'V' mark (or a data field's
  // module, file and record type), width, data type, decimals, rounding, attribute,
  // entry class, edit code, justification and the value-check flag.
  static FormItem variable_field(uint8_t form, uint8_t row, uint8_t column, uint16_t variable, uint8_t width,
                                 char type, char entry_class = 'I');
  static FormItem data_field(uint8_t form, uint8_t row, uint8_t column, const std::string& module_code,
                             uint8_t file_number, uint8_t record_type, uint16_t field_number, uint8_t width,
                             char type, char entry_class = 'I');
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One program of the screen format file: its items in order and its variable count.
struct ScreenProgram {
  uint8_t program_number;
  std::vector<FormItem> items;
  uint16_t variables = 0;
};
// "%4sSCFM.DAT": the programs' header records and items from record 1, in program order
// (or in the order given, to make a file that a search by key cannot read), then, when
// asked, the directory records of their groups of eight. Returns the record number of
// each program's header record.
enum class DirectoryRecords { kWritten, kNone };
std::map<int, int32_t> write_screen_format_file(
    const std::string& directory, const std::string& module_code, const std::vector<ScreenProgram>& programs,
    DirectoryRecords directory_records = DirectoryRecords::kWritten, bool in_program_order = true);

// While it lives, the layers below the dialogs report to the dialogs' message display
// and "Unknown Error" prompt, as after the executable start.
class ScopedMessageDisplay {
 public:
  ScopedMessageDisplay();
  ~ScopedMessageDisplay();
  ScopedMessageDisplay(const ScopedMessageDisplay&) = delete;
  ScopedMessageDisplay& operator=(const ScopedMessageDisplay&) = delete;
};

// Runs a call that must leave the program and returns the next-program name the
// dispatcher names for that leave; a call that does not leave fails the test and
// gives "".
std::string next_program_after(const std::function<void()>& call);

}  // namespace test_support
