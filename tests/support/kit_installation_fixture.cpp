// The kit installation fixture (see kit_installation_fixture.h).
#include "tests/support/kit_installation_fixture.h"

#include <cstdlib>

#include "console/field_hooks.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "platform/dos_files.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"

namespace test_support {
namespace {

// Gives each test a fresh installation made by the kit's own command, and clears the process-wide
// state before and after it. SetUp resets first, then installs, points the fake environment at the
// new folders, and last fills the system record and program context. In the reset, locks are
// released before the handles and the lock table are cleared.
void reset_process_state() {
  files::release_all_locks();
  platform::dos_files_reset_for_tests();
  files::clear_lock_table();
  files::clear_open_file_table();
  runtime::arena_reset();
  shell::startup_reset_for_tests();
  runtime::console_open_flag() = 0;
  console::message_line_flag() = 0;
  runtime::program_context() = runtime::ProgramContext{};
  runtime::next_program_name()[0] = '\0';
}

}  // namespace

void KitInstallationFixture::SetUp() {
  reset_process_state();
  const std::string command =
      std::string("'") + ZPAY_BIN_DIR + "/zpaykit' install '" + root() + "' >/dev/null 2>&1";
  // A failed install ends SetUp here and the test body is not run. The command is printed because
  // its own output went to /dev/null.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  dos.fake.environment["AUSER"] = user_directory();
  dos.fake.environment["AFILES"] = root() + "FILES/";
  dos.fake.environment["TERMNO"] = std::to_string(kConsole);
  runtime::system_record().initialised = 1;
  use_os_kind(5);
  shell::console_init();
  runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  runtime::copy_text_to(runtime::program_context().company_code,
                        sizeof runtime::program_context().company_code, "01");
  runtime::copy_text_to(runtime::program_context().release_text,
                        sizeof runtime::program_context().release_text, "02");
}

void KitInstallationFixture::TearDown() {
  reset_process_state();
}

void KitInstallationFixture::use_os_kind(int kind) {
  runtime::system_record().os_kind = static_cast<int16_t>(kind);
  // Kind 6 gives 3, kind 7 gives 7, and any other, such as the 5 from SetUp, gives 5.
  runtime::system_record().highest_printer = kind == 6 ? 3 : kind == 7 ? 7 : 5;
}

std::string KitInstallationFixture::take_output() {
  std::string taken;
  // The swap leaves the console's buffer empty, so the next call returns only newer output.
  taken.swap(console.fake.output);
  return taken;
}

}  // namespace test_support
