// Test fixture of form entry and selection lists: the configuration fixture on a PC
// screen with the station's PC key definitions, a message file, program 10 of module
// ZPAY with company 01, a loader of program 10's items, a console that records the
// screen before every key, and the storage fixture's employee file when a test asks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/configuration_fixture.h"
#include "storage/record_file.h"
#include "forms/screen_formats.h"
#include "tests/support/storage_fixture.h"

namespace forms {

// The keys as a PC keyboard sends them (0, scan code), as the station defines them.
const std::string kUp = std::string("\0H", 2);
const std::string kDown = std::string("\0P", 2);
const std::string kF1 = std::string("\0;", 2);
const std::string kF6 = std::string("\0@", 2);
const std::string kEscape = "\x1b";
// The editing keys, which the station does not define.
const std::string kHome = std::string("\0G", 2);
const std::string kEnd = std::string("\0O", 2);
const std::string kPageUp = std::string("\0I", 2);
const std::string kPageDown = std::string("\0Q", 2);

class FormTest : public dialogs::ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    use_pc_screen();
    namespace station = console::station;
    put_station_text(console::station::key_sequence(0), "\x80H");
    put_station_text(console::station::key_sequence(1), "\x80P");
    put_station_text(console::station::key_sequence(4), "\x80;");
    put_station_text(console::station::key_sequence(9), "\x80@");
    put_station_text(console::station::key_sequence(13), "\x80S");
    put_station_text(console::station::key_sequence(14), "\x08");
    put_station_text(console::station::key_sequence(15), "\x1b");
    write_messages();
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 10);
    std::memcpy(runtime::program_context().company_code, "01", 3);
    keyboard.before_key = [this] {
      rows.push_back({});
      for (int row = 0; row < 24; ++row) rows.back().push_back(screen_text(row));
    };
    platform::set_console_io(&keyboard);
  }
  void TearDown() override {
    platform::set_console_io(&console.fake);
    storage.reset();
    ConfigurationTest::TearDown();
  }

  int16_t load(const std::vector<test_support::FormItem>& items, uint16_t variables) {
    test_support::write_screen_format_file(dir.path(), "ZPAY", {{10, items, variables}});
    return load_screen_formats();
  }
  // The storage fixture's employee file 02 with its number index 03 and name index 04,
  // opened, with the employees added in the order given (records 1, 2, ...).
  void open_employees(const std::vector<std::pair<std::string, std::string>>& employees) {
    storage = std::make_unique<test_support::StorageFixture>();
    dos.fake.environment["AUSER"] = storage->user_directory();
    ASSERT_EQ(storage->open(), 0);
    for (const auto& [number, name] : employees) {
      storage->set_employee(number, name);
      int32_t record = 0;
      ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, storage->data, 'A'), 0);
    }
  }
  // Whether a message with this "location/code" stood on row 23 while a key was awaited.
  bool message_seen(const std::string& identification) const {
    for (const std::vector<std::string>& screen : rows) {
      if (screen[23].find(":" + identification + "-") != std::string::npos) return true;
    }
    return false;
  }

  test_support::WatchingConsole keyboard;
  std::vector<std::vector<std::string>> rows;  // the screen's rows 0 to 23 at every key
  std::unique_ptr<test_support::StorageFixture> storage;
};

}  // namespace forms
