// The configuration and screen-format file writers of the unit tests (see
// dialogs_fixture.h). Offsets are written out here as the files lay them out, apart
// from the code under test.
#include "tests/support/dialogs_fixture.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "dialogs/messages.h"
#include "files/storage_messages.h"
#include "runtime/program_context.h"
#include "runtime/program_leave.h"
#include "shell/dispatcher.h"

namespace test_support {

namespace {

// High byte first whatever the machine's own order: 0x0102 is stored as 01 02. Both bytes must
// already lie inside the string.
void put_be16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void put_be32(std::string& bytes, size_t at, int32_t value) {
  // Made unsigned so that negative values shift as plain bits: -1 becomes four FF bytes. The
  // shifts are 24, 16, 8 and 0, high byte first.
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Overwrites as many bytes as the text has, so the length stays the same while the text fits. Text
// running past the end would lengthen the string and shift the layout of what follows, so callers
// cut it or leave room.
void put_text(std::string& bytes, size_t at, const std::string& text) {
  bytes.replace(at, text.size(), text);
}

// The 16-byte record-file header at the start of record 0.
void put_file_header(std::string& bytes, int32_t next_free, int32_t in_use, int32_t capacity,
                     int32_t highest) {
  put_be32(bytes, 0, next_free);
  put_be32(bytes, 4, in_use);
  put_be32(bytes, 8, capacity);
  put_be32(bytes, 12, highest);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr size_t kStationSize = 810;
constexpr size_t kApplicationSize = 128;
constexpr size_t kCompanySize = 216;
constexpr size_t kItemSize = 36;

}  // namespace

// The hook runs before the queue is looked at, so it can add a key for this very call. Once the
// script is used up, each call answers 13 until the limit is passed, then throws, which turns an
// endless prompt into a failed test.
uint8_t WatchingConsole::key_wait() {
  if (before_key) before_key();
  if (keys.empty()) {
    // A call that keeps asking long after the script ended would never return.
    if (++keys_after_script > kMostKeysAfterScript)
      throw std::runtime_error("the call keeps asking for keys");
    return 13;
  }
  // Only calls in a row without a scripted key count towards the limit.
  keys_after_script = 0;
  const uint8_t key = keys.front();
  keys.pop_front();
  return key;
}

std::string station_record_bytes(const std::string& name, uint8_t video_mode,
                                 const std::string& date_of_day) {
  // Zero-filled first, so a short name or date is followed by zero bytes. Each date takes at most
  // 8 bytes: 786 to 793 and 795 to 802, which leaves a zero byte after each.
  std::string record(kStationSize, '\0');
  put_text(record, 0, name.substr(0, 24));
  put_text(record, 786, date_of_day.substr(0, 8));
  put_text(record, 795, date_of_day.substr(0, 8));
  record[807] = static_cast<char>(video_mode);
  return record;
}

void write_configuration_file(const std::string& directory, const std::map<int, std::string>& stations,
                              int records) {
  std::string bytes(kStationSize * static_cast<size_t>(records), '\0');
  // Console n has record n + 1, so console 0 starts at byte 810 and record 0 stays zero. The
  // records asked for must therefore number at least the highest console plus 2.
  for (const auto& [console, record] : stations) put_text(bytes, kStationSize * (console + 1), record);
  // The name is joined on directly, so the directory must end with its separator.
  write_file(directory + "UTCONFIG.DAT", bytes);
}

void write_application_table(const std::string& directory, const std::vector<ApplicationModule>& modules,
                             int32_t last_record) {
  const auto count = static_cast<int32_t>(modules.size());
  std::string bytes(kApplicationSize * (modules.size() + 1), '\0');
  // With 2 modules the header says next free 3, in use 2, capacity 2 and highest 2. A last_record
  // of 0 or more replaces only the highest.
  put_file_header(bytes, count + 1, count, count, last_record >= 0 ? last_record : count);
  for (size_t m = 0; m < modules.size(); ++m) {
    const size_t record = kApplicationSize * (m + 1);
    put_text(bytes, record, modules[m].module_code.substr(0, 4));
    // Two blanks mark a console without a company. Entries are 3 bytes apart, so console 31 is at
    // byte 98 and the third byte of each stays zero. The companies are written afterwards, over
    // the blanks.
    for (int console = 0; console < 32; ++console) put_text(bytes, record + 5 + 3 * console, "  ");
    for (const auto& [console, code] : modules[m].companies)
      put_text(bytes, record + 5 + 3 * console, code.substr(0, 2));
  }
  write_file(directory + "UTAPPLTB.DAT", bytes);
}

void write_company_file(const std::string& directory, const std::string& module_code,
                        const CompanyFile& company) {
  // Three records: the names, one path byte for each program, and one 16-bit number for each
  // authorization. A program must stay below 216 and an entry below 108 to keep within its record.
  std::string bytes(kCompanySize * 3, '\0');
  put_text(bytes, 0, company.company_code.substr(0, 2));
  put_text(bytes, 3, company.company_name);
  put_text(bytes, 189, company.header_title.substr(0, 26));
  for (const auto& [program, path] : company.path_numbers)
    bytes[kCompanySize + program] = static_cast<char>(path);
  // Entry 5 lands at byte 442: 432 for the two records before, and 10 for five 2-byte numbers.
  for (const auto& [entry, number] : company.authorizations)
    put_be16(bytes, 2 * kCompanySize + 2 * entry, number);
  write_file(directory + module_code + company.company_code + "DS.DAT", bytes);
}

// Bytes 0 to 3 hold the item as in memory; write_screen_format_file moves them to their places on
// disk.
FormItem::FormItem(uint8_t form, uint8_t kind, uint8_t row, uint8_t column) : bytes_(kItemSize, '\0') {
  bytes_[0] = static_cast<char>(form);
  bytes_[1] = static_cast<char>(kind);
  bytes_[2] = static_cast<char>(row);
  bytes_[3] = static_cast<char>(column);
}

// An offset past the item throws std::out_of_range instead of writing outside it.
FormItem& FormItem::byte(size_t offset, uint8_t value) {
  bytes_.at(offset) = static_cast<char>(value);
  return *this;
}

FormItem& FormItem::be16(size_t offset, uint16_t value) {
  put_be16(bytes_, offset, value);
  return *this;
}

// Cut at the end of the item, which keeps it at 36 bytes: at offset 30 only six characters are
// kept.
FormItem& FormItem::text(size_t offset, const std::string& value) {
  put_text(bytes_, offset, value.substr(0, kItemSize - offset));
  return *this;
}

FormItem FormItem::variable_field(uint8_t form, uint8_t row, uint8_t column, uint16_t variable, uint8_t width,
                                  char type, char entry_class) {
  FormItem item(form, 3, row, column);
  item.be16(8, variable).byte(17, 'V').byte(18, width).byte(19, type).byte(21, 'N').byte(22, 'l');
  item.byte(23, entry_class).byte(25, 'L');
  return item;
}

FormItem FormItem::data_field(uint8_t form, uint8_t row, uint8_t column, const std::string& module_code,
                              uint8_t file_number, uint8_t record_type, uint16_t field_number, uint8_t width,
                              char type, char entry_class) {
  FormItem item(form, 3, row, column);
  // The module code goes in before the bytes at 15 and after, so those win if the code is long
  // enough to reach them.
  item.be16(8, field_number).text(10, module_code).byte(15, file_number).byte(16, record_type);
  item.byte(17, 'D').byte(18, width).byte(19, type).byte(21, 'N').byte(22, 'l');
  item.byte(23, entry_class).byte(25, 'L');
  return item;
}

std::map<int, int32_t> write_screen_format_file(const std::string& directory, const std::string& module_code,
                                                const std::vector<ScreenProgram>& programs,
                                                DirectoryRecords directory_records, bool in_program_order) {
  // Works on a copy, so the caller's list keeps its order. Without the sort, headers follow the
  // order given, and the returned map still finds each one by program number.
  std::vector<ScreenProgram> sorted = programs;
  if (in_program_order) {
    std::sort(sorted.begin(), sorted.end(), [](const ScreenProgram& a, const ScreenProgram& b) {
      return a.program_number < b.program_number;
    });
  }
  int highest_program = 0;
  for (const ScreenProgram& program : sorted)
    highest_program = std::max<int>(highest_program, program.program_number);
  std::vector<std::string> records;
  std::map<int, int32_t> header_records;
  for (const ScreenProgram& program : sorted) {
    // The vector leaves out record 0, hence the 1 added. If the first program has two items, its
    // header is record 1, the items are 2 and 3, and the next header is 4.
    header_records[program.program_number] = static_cast<int32_t>(records.size()) + 1;
    std::string header(kItemSize, '\0');
    header[0] = static_cast<char>(program.program_number);
    // The count includes the header itself: two items give 3.
    put_be16(header, 8, static_cast<uint16_t>(program.items.size() + 1));
    put_be16(header, 10, program.variables);
    records.push_back(header);
    // On disk: program number, 0, then form, kind, row and column at 2 to 5; the
    // pointer bytes of memory are not stored.
    for (const FormItem& item : program.items) {
      std::string disk = item.bytes();
      // Form 2, kind 3, row 5, column 7 of program 12 begins on disk as 12 0 2 3 5 7 0 0; bytes
      // from 8 on are unchanged.
      disk.replace(2, 4, item.bytes().substr(0, 4));
      disk[0] = static_cast<char>(program.program_number);
      disk[1] = '\0';
      disk[6] = disk[7] = '\0';
      records.push_back(disk);
    }
  }
  // Taken before the directory records are added, so the header counts those in its capacity but
  // not in its in-use or highest figures.
  const auto highest = static_cast<int32_t>(records.size());
  if (directory_records == DirectoryRecords::kWritten && !sorted.empty()) {
    // Each directory record serves eight program numbers: a highest program of 17 needs three, for
    // 0 to 7, 8 to 15 and 16 to 23.
    const int groups = highest_program / 8 + 1;
    for (int group = 0; group < groups; ++group) {
      // A group without programs stays all FF. In a group that has some, a missing program's slot
      // is zero.
      std::string entry_record(kItemSize, '\xFF');
      bool any = false;
      for (int p = 0; p < 8; ++p) {
        auto found = header_records.find(group * 8 + p);
        if (found != header_records.end()) any = true;
      }
      if (any) {
        entry_record.assign(kItemSize, '\0');
        for (int p = 0; p < 8; ++p) {
          auto found = header_records.find(group * 8 + p);
          // Program 10 is slot 2 of group 1, so its header's record number goes to bytes 8 to 11.
          if (found != header_records.end()) put_be32(entry_record, 4 * p, found->second);
        }
      }
      records.push_back(entry_record);
    }
  }
  std::string bytes(kItemSize, '\0');
  const auto capacity = static_cast<int32_t>(records.size());
  // One program, number 3, with two items and a directory gives next free 4, in use 3, capacity 4
  // and highest 3.
  put_file_header(bytes, highest + 1, highest, capacity, highest);
  for (const std::string& record : records) bytes += record;
  write_file(directory + module_code + "SCFM.DAT", bytes);
  return header_records;
}

ScopedMessageDisplay::ScopedMessageDisplay() {
  dialogs::connect_message_display();
}
// Disconnects the display rather than putting back an earlier one, so ending an inner scope also
// ends the connection of an outer one.
ScopedMessageDisplay::~ScopedMessageDisplay() {
  files::connect_message_display(nullptr, nullptr);
}

// Runs a call that is expected to end by throwing ProgramLeave; other exceptions pass through to
// the test. A call that returns normally is recorded as a failure and gives "", and the test goes
// on.
std::string next_program_after(const std::function<void()>& call) {
  try {
    call();
  } catch (const runtime::ProgramLeave& leave) {
    // Must come before the name is read, as it works the name out from the leave just caught.
    shell::name_next_program(leave);
    return runtime::next_program_name();
  }
  ADD_FAILURE() << "the program did not leave";
  return "";
}

}  // namespace test_support
