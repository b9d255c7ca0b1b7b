// The file service fixture (see file_service_fixture.h).
#include "tests/support/file_service_fixture.h"

#include "files/file_service.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "platform/dos_files.h"
#include "runtime/arena.h"
#include "runtime/system_record.h"
#include "shell/program_state.h"

namespace test_support {

// The member objects exist before SetUp runs, so the fake environment can be filled here. Kind 5
// is the default; a test calls use_os_kind again for another.
void FileServiceFixture::SetUp() {
  platform::dos_files_reset_for_tests();
  files::clear_lock_table();
  files::clear_open_file_table();
  runtime::arena_reset();
  set_env("AUSER", dir.path());
  set_env("AFILES", dir.path());
  runtime::system_record().initialised = 1;
  use_os_kind(5);
}

void FileServiceFixture::TearDown() {
  files::fs_printer_close();
  shell::reset_program_state();
  platform::dos_files_reset_for_tests();
}

void FileServiceFixture::use_os_kind(int kind) {
  runtime::system_record().os_kind = static_cast<int16_t>(kind);
  runtime::system_record().highest_printer = kind == 6 ? 3 : kind == 7 ? 7 : 5;
}

// Returns an owned buffer, because the name must be writable; keep the vector alive as long as a
// pointer into it is in use.
std::vector<char> FileServiceFixture::name_of(const std::string& file) const {
  std::string name = dir / file;
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  return text;
}

}  // namespace test_support
