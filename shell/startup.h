// Start-up checks and station identity: the system checks, the detection of the
// operating system kind, console initialisation with the console number and the
// signal routing, and the program initialisation every program entry calls.
#pragma once

#include <cstdint>

namespace shell {

// Runs the system checks once per process, then initialises the console if needed;
// returns the console number.
int16_t console_init();
void system_checks();
int16_t detect_os_kind();
// The console number found by console initialisation (0 to 31 for sensible values).
int16_t console_number();
void program_init();
// Tests only: forget that the checks and the console initialisation ran.
void startup_reset_for_tests();

}  // namespace shell
