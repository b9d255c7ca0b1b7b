// How a program leaves: by throwing the leave to the dispatcher's return point, never
// by an ordinary return. The leave carries what the program asked for: a program to
// go to ("MAINMENU", "P00", "P13", "PUTIL02"), or nothing when the program has written
// the next-program name itself. The dispatcher catches it after every destructor on
// the way has run, turns the request into the next-program name and only then resets
// what the program held (arena, windows, files, locks), so that code unwinding from
// inside an operation still finds its blocks and files.
#pragma once

#include "runtime/program_context.h"

namespace runtime {

// Thrown by go_to_program and leave_program and caught only by the dispatcher (never
// derive from it, never catch it elsewhere but in tests).
struct ProgramLeave {
  int value = 1;
  // Whether the leave names a program (go_to_program), and its text, zero-terminated;
  // leave_program names none: the next-program name is set.
  bool names_program = false;
  char request[kNextProgramSize] = "";
};

// Leaves for the program `text` names (cut to 79 characters). Never returns.
[[noreturn]] void go_to_program(const char* text);
// Leaves for the next-program name as it stands. Never returns.
[[noreturn]] void leave_program();

}  // namespace runtime
