// Console initialisation (see startup.h): the host's start-up checks once per process,
// then, while the console is not initialised, its state, the console number and the
// routing of the run-time signals to the fatal exit.
#include "shell/startup.h"

#include "console/console_state.h"
#include "console/screen_output.h"
#include "files/host_checks.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/system_record.h"

namespace shell {
namespace {

void signal_to_fatal_exit(int signal_number) {
  runtime::fatal_exit(signal_number);
}

void route_signals() {
  for (int signal = 1; signal <= 22; ++signal) {
    if (signal == 2 || signal == 18 || signal == 20) {
      platform::dos().signal_ignore(signal);
    } else if (signal != 9 && signal != 19 && signal != 17) {
      // 9 and 19 cannot be caught; 17 (a child's end) stays with the run-time library
      // so that a printer pipe can finish.
      platform::dos().signal_route(signal, signal_to_fatal_exit);
    }
  }
}

}  // namespace

int16_t console_init() {
  // The lines of a failed check are written by the console, as all start-up output.
  console::register_console_exit_steps();
  if (runtime::system_record().initialised == 0) {
    files::system_checks();
    console::fixed_shadow_clear();
  }
  if (console::console_initialised()) return files::console_number();
  console::console_state_init();
  const int16_t number = files::console_number();
  route_signals();
  return number;
}

void startup_reset_for_tests() {
  files::host_checks_reset_for_tests();
  console::console_shutdown();
}

}  // namespace shell
