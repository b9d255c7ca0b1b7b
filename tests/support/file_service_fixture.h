// A test fixture for the file service: a temporary AUSER/AFILES directory, the fake DOS
// system and console, the system checks marked as run with a chosen host kind, and
// every handle, lock and printer of the previous test gone.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "tests/support/temp_directory.h"

namespace test_support {

class FileServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the file service behave as on host kind `kind` (highest printer as the
  // start-up sets it: 3 on kind 6, 7 on kind 7, else 5).
  void use_os_kind(int kind);
  // A writable, zero-terminated name of a file in the temporary directory.
  std::vector<char> name_of(const std::string& file) const;
  void set_env(const std::string& name, const std::string& value) { dos.fake.environment[name] = value; }

  TempDirectory dir;
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
};

}  // namespace test_support
