// A test fixture of programs that run on a whole installation: the kit's own
// (zpaykit install, company 01) in a temporary directory, the fake DOS pointing a
// station at it (AUSER, AFILES, TERMNO; the system checks marked as run on host kind
// 5), the fake console collecting what is shown, and the program context of a payroll
// program of company 01, as its entry and program initialisation would leave it.
// Every handle, lock, arena block and console state is gone before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "tests/support/temp_directory.h"

namespace test_support {

class KitInstallationFixture : public ::testing::Test {
 protected:
  static constexpr int kConsole = 7;

  void SetUp() override;
  void TearDown() override;

  // The installation's folders, with their trailing separators.
  std::string root() const { return dir.path() + "inst/"; }
  std::string user_directory() const { return root() + "USER/"; }
  std::string work_directory() const { return root() + "WORK/"; }
  // Host kind as the start-up would set it.
  void use_os_kind(int kind);
  // What the fake console was sent since the last call.
  std::string take_output();

  TempDirectory dir;
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
};

}  // namespace test_support
