// Start-up and station identity: console initialisation with the host's start-up
// checks (files/host_checks.h), the console number and the signal routing, and the
// program initialisation every program entry calls.
#pragma once

#include <cstdint>

#include "files/host_checks.h"

namespace shell {

// Runs the system checks once per process, then initialises the console if needed;
// returns the console number.
int16_t console_init();
// The checks and the console number belong to the host side of the file layer.
using files::console_number;
using files::detect_os_kind;
using files::system_checks;
void program_init();
// Tests only: forget that the checks and the console initialisation ran.
void startup_reset_for_tests();

}  // namespace shell
