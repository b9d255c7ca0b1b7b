// Start-up checks and station identity (see startup.h): once per process the DOS
// version, the host kind, the highest printer number and the environment directories
// are checked; console initialisation then finds the console number and routes the
// run-time signals to the fatal exit.
#include "shell/startup.h"

#include <cstdlib>
#include <string>

#include "console/screen_output.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/system_record.h"

namespace shell {
namespace {

int16_t station_console_number = 0;
bool console_number_known = false;

void signal_to_fatal_exit(int signal_number) { runtime::fatal_exit(signal_number); }

// The decimal value of an environment variable, as the run-time library reads it.
std::optional<long> env_number(const char* name) {
  std::optional<std::string> value = platform::dos().get_env(name);
  if (!value) return std::nullopt;
  return std::strtol(value->c_str(), nullptr, 10);
}

void exit_to_operating_system(const char* first_lines) {
  console::print_text(first_lines);
  console::print_text("Exiting to Operating System.\n");
  runtime::fatal_exit(0);
}

void check_environment_directory(const char* name) {
  std::optional<std::string> directory = platform::dos().get_env(name);
  if (!directory) return;
  if (files::directory_writable(directory->c_str()) == 0) return;
  console::print_text("\n\nInvalid Environment Variable \"%s\".", {name});
  console::print_text("\nPlease correct and re-try.");
  console::print_text("\nExiting to Operating System.\n");
  runtime::fatal_exit(0);
}

// The console number as the host gives it, before TERMNO and the remainder of 32.
int16_t host_console_number(int16_t kind) {
  platform::HostAnswers answers = platform::dos().host_answers();
  switch (kind) {
    case 6:
      return static_cast<int16_t>(answers.ax_ee00 & 0x1F);
    case 7:
      return answers.al_int7f_0300;
    case 9: {
      std::string name = platform::dos().machine_name();
      return name.empty() ? 0 : static_cast<int16_t>(static_cast<uint8_t>(name[0]));
    }
    case 23:
      return answers.al_int_e0_99;
    default:
      return 0;
  }
}

}  // namespace

int16_t detect_os_kind() {
  platform::HostAnswers answers = platform::dos().host_answers();
  int answered = (answers.al_db00 != 0) + (answers.al_f002 != 0) + (answers.al_dc00 != 0) +
                 (answers.bx_ea01 != 0);
  if (answers.vector_7f_segment == answers.vector_67_segment && answers.vector_7f_segment != 0) return 7;
  if (answered == 4) return 6;
  if (answers.cdos_query_fails) return 5;
  if (answers.cdos_version_code == 'b' || answers.cdos_version_code == '0') return 23;
  console::print_text("\nConcurrent DOS Version 6.2 (286) and Version 3.0 (386), or greater, is");
  console::print_text("\nrequired to run Corvantis+ Premier.");
  console::print_text("\nExiting to Operating System.\n");
  runtime::fatal_exit(0);
}

void system_checks() {
  runtime::SystemRecord& system = runtime::system_record();
  system.initialised = 1;
  platform::DosVersion version = platform::dos().dos_version();
  if (version.major < 3 || (version.major == 3 && version.minor < 10)) {
    exit_to_operating_system("\nMSDOS Version must be 3.10 or greater.\n");
  }
  console::fixed_shadow_clear();
  files::clear_lock_table();
  system.os_kind = detect_os_kind();
  if (std::optional<long> kind = env_number("OSTYPE")) system.os_kind = static_cast<int16_t>(*kind);
  files::fs_close(3);
  system.highest_printer = 5;
  if (system.os_kind == 6) system.highest_printer = 3;
  if (system.os_kind == 7) system.highest_printer = 7;
  check_environment_directory("AUSER");
  check_environment_directory("APROGS");
  check_environment_directory("AFILES");
}

int16_t console_init() {
  if (runtime::system_record().initialised == 0) system_checks();
  if (console::console_initialised()) return station_console_number;
  console::console_state_init();
  long number = host_console_number(runtime::system_record().os_kind);
  if (std::optional<long> termno = env_number("TERMNO")) number = *termno;
  station_console_number = static_cast<int16_t>(static_cast<int16_t>(number) % 32);
  console_number_known = true;
  for (int signal = 1; signal <= 22; ++signal) {
    if (signal == 2 || signal == 18 || signal == 20) {
      platform::dos().signal_ignore(signal);
    } else if (signal != 9 && signal != 19 && signal != 17) {
      // 9 and 19 cannot be caught; 17 (a child's end) stays with the run-time library
      // so that a printer pipe can finish.
      platform::dos().signal_route(signal, signal_to_fatal_exit);
    }
  }
  return station_console_number;
}

int16_t console_number() {
  if (!console_number_known) return console_init();
  return station_console_number;
}

void startup_reset_for_tests() {
  runtime::system_record() = runtime::SystemRecord{};
  station_console_number = 0;
  console_number_known = false;
  console::console_shutdown();
}

}  // namespace shell
