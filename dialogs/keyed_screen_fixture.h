// Test fixture of the dialogs' unit tests: a PC colour screen with PC key codes on
// a fresh console, the installation's files in a fresh directory, and a scripted
// keyboard that, each time a key is asked for, keeps the screen as the operator sees
// it then and whether a message stands on the message line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/messages.h"
#include "dialogs/message_file.h"
#include "platform/console_io.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/temp_directory.h"

namespace dialogs {

// PC keys as the operating system gives them: extended keys as 0 and the scan code.
inline const std::string kF1("\0;", 2);
inline const std::string kUp("\0H", 2);
inline const std::string kDown("\0P", 2);
inline const std::string kEscape("\x1b");
inline const std::string kBackspace("\x08");
inline const std::string kReturn("\r");

// The files of the installation (AFILES, AUSER) in a fresh directory.
class DialogTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    dos.fake.environment["AFILES"] = dir.path();
    dos.fake.environment["AUSER"] = dir.path();
    runtime::system_record().initialised = 1;
    message_cache_reset_for_tests();
    keyboard.before_key = [this] { keep_screen(); };
    platform::set_console_io(&keyboard);
    use_pc_screen();
    use_pc_key_definitions();
    // What the screen reset does: the full screen recorded from a cleared shadow.
    console::reset_full_screen_shadow();
    console::shadow_recording_level() = 1;
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 14);
    console::message_line_flag() = 0;
  }
  void TearDown() override {
    console::message_line_flag() = 0;
    message_cache_reset_for_tests();
    platform::dos_files_reset_for_tests();
  }

  // `count` characters of a screen row from `column`, as they stood when key number
  // `key` (from 0; -1 the last one) was asked for.
  std::string seen(int key, int row, int column, int count = 80) const {
    const auto& screen = key < 0 ? screens.at(screens.size() + key) : screens.at(static_cast<size_t>(key));
    return screen.at(static_cast<size_t>(row))
        .substr(static_cast<size_t>(column), static_cast<size_t>(count));
  }
  void keep_screen() {
    screens.emplace_back();
    for (int row = 0; row < 25; ++row) screens.back().push_back(screen_text(row));
    message_line_flags.push_back(console::message_line_flag());
  }

  test_support::WatchingConsole keyboard;
  std::vector<std::vector<std::string>> screens;
  std::vector<int> message_line_flags;  // the flag when each key was asked for
  platform::ScopedFakeDos dos;
  test_support::TempDirectory dir;
  test_support::ScopedMessageDisplay message_display;
};

}  // namespace dialogs
