// The start-up checks and the console number (see host_checks.h).
#include "files/host_checks.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/file_names.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/system_record.h"

namespace files {
namespace {

// Checks at start-up that the host suits the system, ending the program with an explanation if
// not, and works out the station's console number. system_checks fills the shared system record,
// above all the host kind, which later selects the source of the console number. console_number
// runs those checks itself when the record is not yet initialised, then keeps its result in the
// two variables here, so the environment is read for it once. Host answers and environment values
// come through platform::dos().
int16_t station_console_number = 0;
bool console_number_known = false;

// The decimal value of an environment variable, as the run-time library reads it.
std::optional<long> env_number(const char* name) {
  std::optional<std::string> value = platform::dos().get_env(name);
  if (!value) return std::nullopt;
  // Text without a leading number gives 0, not "unset", so OSTYPE=abc sets the host kind to 0.
  return std::strtol(value->c_str(), nullptr, 10);
}

[[noreturn]] void exit_with_lines(const std::string& lines) {
  runtime::ExitReport report;
  // The report only points at the text, which stays alive because this function never returns.
  report.text = lines.c_str();
  runtime::fatal_exit_with(report);
}

// What the system's lines may show of a value the operator set: printable characters
// only, at most 30.
std::string shown_value(const std::string& value) {
  std::string shown;
  for (char c : value) {
    if (shown.size() == 30) break;
    // A byte above 127 fails this test whether char is signed or not, and becomes a question mark.
    shown += c >= ' ' && c <= '~' ? c : '?';
  }
  return shown;
}

// A directory and the longest file name the system appends to it must fit the
// system's 80-byte paths; a longer one would be cut and its files not found.
void check_directory_length(const char* name) {
  std::optional<std::string> directory = platform::dos().get_env(name);
  // An unset variable passes here and in the check for writing below.
  if (!directory || directory->size() <= static_cast<size_t>(kLongestDirectory)) return;
  exit_with_lines("\n" + std::string(name) + " is " + std::to_string(directory->size()) +
                  " characters long; a directory of the system can have at most " +
                  std::to_string(kLongestDirectory) + ".\nExiting to Operating System.\n");
}

void check_environment_directory(const char* name) {
  std::optional<std::string> directory = platform::dos().get_env(name);
  if (!directory) return;
  if (directory_writable(directory->c_str()) == 0) return;
  exit_with_lines(std::string("\n\nInvalid Environment Variable \"") + name +
                  "\".\nPlease correct and re-try.\nExiting to Operating System.\n");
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
      // The first character counts as an unsigned byte, so the remainder is never negative: a name
      // starting with 'A' (65) gives console 1.
      return name.empty() ? 0 : static_cast<int16_t>(static_cast<uint8_t>(name[0]));
    }
    case 23:
      return answers.al_int_e0_99;
    default:
      return 0;
  }
}

// The file service's steps of the fatal exit.
void release_for_exit(const runtime::ExitReport&) {
  fs_printer_close();
  release_all_locks();
}
void close_for_exit(const runtime::ExitReport&) {
  close_all_handles(runtime::system_record().open_file_limit);
}

}  // namespace

std::optional<int16_t> console_of_termno(const std::string& text) {
  size_t at = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ');
  if (at == std::string::npos) return std::nullopt;
  long number = 0;
  for (; at <= end; ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    number = number * 10 + (text[at] - '0');
    if (number > INT16_MAX) return std::nullopt;
  }
  return static_cast<int16_t>(number % kConsoles);
}

int16_t detect_os_kind() {
  platform::HostAnswers answers = platform::dos().host_answers();
  int answered =
      (answers.al_db00 != 0) + (answers.al_f002 != 0) + (answers.al_dc00 != 0) + (answers.bx_ea01 != 0);
  if (answers.vector_7f_segment == answers.vector_67_segment && answers.vector_7f_segment != 0) return 7;
  if (answered == 4) return 6;
  if (answers.cdos_query_fails) return 5;
  if (answers.cdos_version_code == 'b' || answers.cdos_version_code == '0') return 23;
  exit_with_lines(
      "\nConcurrent DOS Version 6.2 (286) and Version 3.0 (386), or greater, is"
      "\nrequired to run Corvantis+ Premier.\nExiting to Operating System.\n");
}

void system_checks() {
  // The exit steps are registered before the first check that can end the program, so they are in
  // place for that exit too.
  runtime::register_exit_step(runtime::ExitStage::kRelease, release_for_exit);
  runtime::register_exit_step(runtime::ExitStage::kClose, close_for_exit);
  runtime::SystemRecord& system = runtime::system_record();
  // Set before the checks run, so a call of console_number from here on does not start them again.
  system.initialised = 1;
  platform::DosVersion version = platform::dos().dos_version();
  if (version.major < 3 || (version.major == 3 && version.minor < 10)) {
    exit_with_lines("\nMSDOS Version must be 3.10 or greater.\nExiting to Operating System.\n");
  }
  clear_lock_table();
  system.os_kind = detect_os_kind();
  // OSTYPE replaces the detected kind, but detection runs first and can still end the program. The
  // printer limits below follow the replaced value.
  if (std::optional<long> kind = env_number("OSTYPE")) system.os_kind = static_cast<int16_t>(*kind);
  fs_close(3);
  system.highest_printer = 5;
  if (system.os_kind == 6) system.highest_printer = 3;
  if (system.os_kind == 7) system.highest_printer = 7;
  // All lengths are tested before any directory is tried for writing, so an overlong one is
  // reported as such.
  for (const char* name : {"AUSER", "APROGS", "AFILES"}) check_directory_length(name);
  check_environment_directory("AUSER");
  check_environment_directory("APROGS");
  check_environment_directory("AFILES");
}

int16_t console_number() {
  if (runtime::system_record().initialised == 0) system_checks();
  if (!console_number_known) {
    station_console_number =
        static_cast<int16_t>(host_console_number(runtime::system_record().os_kind) % kConsoles);
    if (std::optional<std::string> termno = platform::dos().get_env("TERMNO")) {
      const std::optional<int16_t> console = console_of_termno(*termno);
      if (!console) {
        exit_with_lines("\nTERMNO=\"" + shown_value(*termno) +
                        "\" is not a console number: 0 to 31 (a larger number counts by its remainder of 32)."
                        "\nExiting to Operating System.\n");
      }
      station_console_number = *console;
    }
    console_number_known = true;
  }
  return station_console_number;
}

// Clears the system record and the kept number. Exit steps already registered are not taken back.
void host_checks_reset_for_tests() {
  runtime::system_record() = runtime::SystemRecord{};
  station_console_number = 0;
  console_number_known = false;
}

}  // namespace files
