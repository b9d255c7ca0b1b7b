// Test fixture of report output: the console fixture with a temporary AUSER/AFILES
// directory holding a message file, the fake DOS system, program 99 of module ZPAY
// with its report run, no layout loaded, and helpers to write layout files and to read
// the message a step showed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/message_file.h"
#include "files/record_file_header.h"
#include "runtime/big_endian.h"
#include "files/file_service.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace report {

// A stored layout record: key, column and the kind's bytes from offset 8.
using StoredRecord = std::array<uint8_t, layout_file::kRecordSize>;

inline StoredRecord layout_record(uint8_t report, uint8_t section, uint8_t line, uint8_t kind,
                                  uint8_t column) {
  StoredRecord r{};
  r[layout_file::kProgram] = 99;
  r[layout_file::kReport] = report;
  r[layout_file::kSection] = section;
  r[layout_file::kLine] = line;
  r[layout_file::kKind] = kind;
  r[layout_file::kColumn] = column;
  return r;
}
inline StoredRecord report_header(uint8_t report, uint16_t records, uint16_t variables, uint8_t page_length,
                                  uint8_t line_width, uint8_t bottom_reserve) {
  StoredRecord r = layout_record(report, 0, 0, layout_kind::kHeader, 1);
  runtime::put_be16(r.data() + layout_item::kRecordCount, static_cast<int16_t>(records));
  runtime::put_be16(r.data() + layout_item::kVariableCount, static_cast<int16_t>(variables));
  r[layout_item::kPageLength] = page_length;
  r[layout_item::kLineWidth] = line_width;
  r[layout_item::kBottomReserve] = bottom_reserve;
  return r;
}
inline StoredRecord section_header(uint8_t report, uint8_t section, char kind, uint8_t lines) {
  StoredRecord r = layout_record(report, section, 0, layout_kind::kHeader, 1);
  r[layout_item::kSectionKind] = static_cast<uint8_t>(kind);
  r[layout_item::kSectionLines] = lines;
  return r;
}
inline StoredRecord text_item(uint8_t report, uint8_t section, uint8_t line, uint8_t column,
                              const std::string& text) {
  StoredRecord r = layout_record(report, section, line, layout_kind::kText, column);
  std::memcpy(r.data() + layout_item::kText, text.data(),
              std::min<size_t>(text.size(), layout_item::kSize - layout_item::kText));
  return r;
}
inline StoredRecord fill_item(uint8_t report, uint8_t section, uint8_t line, uint8_t column, uint8_t last,
                              char fill) {
  StoredRecord r = layout_record(report, section, line, layout_kind::kFill, column);
  r[layout_item::kFillLastColumn] = last;
  r[layout_item::kFillCharacter] = static_cast<uint8_t>(fill);
  return r;
}
inline StoredRecord variable_item(uint8_t report, uint8_t section, uint8_t line, uint8_t column,
                                  int16_t variable, char type, uint8_t length, uint8_t decimals = 0,
                                  char style = ' ') {
  StoredRecord r = layout_record(report, section, line, layout_kind::kField, column);
  runtime::put_be16(r.data() + layout_item::kFieldNumber, variable);
  r[layout_item::kVariableMark] = kVariableMark;
  r[layout_item::kPrintLength] = length;
  r[layout_item::kDataType] = static_cast<uint8_t>(type);
  r[layout_item::kDecimals] = decimals;
  r[layout_item::kRounding] = 'N';
  r[layout_item::kPrintStyle] = static_cast<uint8_t>(style);
  return r;
}
inline StoredRecord repeat_record(uint8_t report, uint8_t section, const std::vector<uint8_t>& offsets) {
  StoredRecord r = layout_record(report, section, 0, layout_kind::kRepeat, 1);
  r[layout_item::kRepeatCount] = static_cast<uint8_t>(offsets.size());
  for (size_t i = 0; i < offsets.size() && i < layout_item::kMostRepeatOffsets; ++i)
    r[layout_item::kRepeatOffsets + i] = offsets[i];
  return r;
}

// The bytes of a layout file: the header (fourth number: the record count) and the
// records in the order given.
inline std::string layout_file_bytes(const std::vector<StoredRecord>& records) {
  std::string bytes(layout_file::kRecordSize * (records.size() + 1), '\0');
  files::FileHeader header;
  header.next_free = static_cast<int32_t>(records.size() + 1);
  header.in_use = header.capacity = header.highest = static_cast<int32_t>(records.size());
  files::encode_file_header(header, reinterpret_cast<uint8_t*>(bytes.data()));
  for (size_t i = 0; i < records.size(); ++i) {
    std::memcpy(bytes.data() + layout_file::kRecordSize * (i + 1), records[i].data(),
                layout_file::kRecordSize);
  }
  return bytes;
}

class ReportTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    dialogs::message_cache_reset_for_tests();
    console::message_line_flag() = 0;
    use_directories(dir.path(), dir.path());
    runtime::system_record().initialised = 1;
    runtime::system_record().os_kind = 5;
    runtime::system_record().highest_printer = 5;
    runtime::set_program_context("ZPAY", "02.00", "Sample", 99);
    runtime::copy_text_to(runtime::program_context().company_code,
                          sizeof runtime::program_context().company_code, "01");
    close_report_outputs();
    report_choice() = ReportChoice{99, 1};
    std::vector<test_support::MessageEntry> messages;
    for (int32_t code = 1; code <= 99; ++code) messages.push_back({code, 0, 0, 1, "message", 0});
    test_support::write_message_file(dir.path(), 99, messages);
    use_pc_screen();
  }
  void TearDown() override {
    release_print_layout();
    files::fs_printer_close();
    platform::dos_files_reset_for_tests();
    dialogs::message_cache_reset_for_tests();
  }

  void use_directories(const std::string& user, const std::string& shared) {
    dos.fake.environment["AUSER"] = user;
    dos.fake.environment["AFILES"] = shared;
  }
  // The default layouts of the module (company 00, in AFILES).
  void write_layouts(const std::vector<StoredRecord>& records) const {
    dir.write("ZPAY00PL.DAT", layout_file_bytes(records));
  }

  // Device 'F' with `file` of the directory, as the dialog chooses it (the file made
  // empty when `create`).
  OutputDevice report_file_device(const std::string& file, bool create = true) {
    OutputDevice chosen{device::kFile};
    runtime::copy_text_to(chosen.report_file_name, sizeof chosen.report_file_name, (dir / file).c_str());
    if (create) dir.write(file, "");
    return chosen;
  }

  // Location and code of every message identification ("ZPAY99:02.00:69/62-...") in
  // `text`, as "69/62", joined by commas.
  static std::string messages_in(const std::string& text) {
    std::string found;
    for (size_t start = text.find("02.00:"); start != std::string::npos;
         start = text.find("02.00:", start + 1)) {
      const size_t end = text.find('-', start);
      if (!found.empty()) found += ",";
      found += text.substr(start + 6, end - start - 6);
    }
    return found;
  }
  // The messages shown since the last call: on a PC screen the one on row 23, on a
  // terminal every one in the output. The message line is then free for the next one.
  std::string shown_message() {
    console::message_line_flag() = 0;
    if (console::station_byte(console::station::kVideoMode) == 0) return messages_in(take_output());
    const std::string row = screen_text(23);
    console::clear_line(23);
    return messages_in(row);
  }

  test_support::TempDirectory dir;
  ReportRun run;  // the report run of the program under test
  platform::ScopedFakeDos dos;
  test_support::ScopedMessageDisplay message_display;
};

}  // namespace report
