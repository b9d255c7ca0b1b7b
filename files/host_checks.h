// The start-up checks of the host and the station identity: once per process the DOS
// version, the host kind (detected, or the environment variable "OSTYPE"), the highest
// printer number and the environment directories are checked, before the file service
// serves its first call; and the console number of this station, from the host or the
// environment variable "TERMNO". A check that fails ends the process with its lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace files {

// Runs the checks (each call runs them again; the file service and console
// initialisation run them once, while the system record is not yet initialised).
void system_checks();
int16_t detect_os_kind();
// How many consoles a company's stations can have: 0 to 31.
constexpr int kConsoles = 32;
// The console number, found from the host kind once the checks have run (0 to 31 for
// sensible values: the remainder of kConsoles).
int16_t console_number();
// TERMNO's text as a console number: a decimal number from 0 to 32767 (blanks around it
// allowed), of which the remainder of 32 is the console; nullopt for anything else,
// which the start-up refuses.
std::optional<int16_t> console_of_termno(const std::string& text);
// Tests only: forget the checks and the console number.
void host_checks_reset_for_tests();

}  // namespace files
