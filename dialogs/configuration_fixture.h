// Test fixture of the configuration units: the console fixture's fresh console and
// station record, the fake DOS system with AUSER and AFILES in a temporary directory,
// every handle of the previous test closed, a chosen console number (TERMNO), and a
// small message file so that a message shows as its location and code on row 23.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/message_file.h"
#include "dialogs/messages.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "shell/dispatcher.h"
#include "shell/program_state.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace dialogs {

class ConfigurationTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    files::clear_lock_table();
    shell::reset_program_state();
    dos.fake.environment["AUSER"] = dir.path();
    dos.fake.environment["AFILES"] = dir.path();
    use_console(0);
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 14);
    message_cache_reset_for_tests();
    console::message_line_flag() = 0;
  }
  void TearDown() override {
    shell::reset_program_state();
    platform::dos_files_reset_for_tests();
    message_cache_reset_for_tests();
    shell::startup_reset_for_tests();
  }

  // Starts the console afresh as console `number` (TERMNO), the system checks counted
  // as run.
  void use_console(int number) {
    shell::startup_reset_for_tests();
    dos.fake.environment["TERMNO"] = std::to_string(number);
    runtime::system_record().initialised = 1;
    shell::console_init();
  }

  // A message file whose every message reads "MSG", so that a message on row 23 reads
  // "ZPAY14:02.00:<location>/<code>-MSG".
  void write_messages() {
    std::vector<test_support::MessageEntry> entries;
    for (int32_t code = 1; code <= 300; ++code) entries.push_back({code, 0, 0, 1, "MSG"});
    test_support::write_message_file(dir.path(), 300, entries);
  }
  // The identification of the message on row 23 ("location/code"), empty when none.
  std::string message_on_row_23() {
    const std::string row = screen_text(23);
    const size_t start = row.find(':', row.find(':') + 1);
    const size_t dash = row.find("-MSG");
    if (start == std::string::npos || dash == std::string::npos) return "";
    return row.substr(start + 1, dash - start - 1);
  }

  // Runs a call that must leave the program; returns the next-program name it set.
  template <typename Call>
  std::string leaves_for(Call call) {
    return test_support::next_program_after(call);
  }
  platform::ScopedFakeDos dos;
  test_support::TempDirectory dir;
  test_support::ScopedMessageDisplay message_display;
};

}  // namespace dialogs
