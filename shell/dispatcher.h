// The program table of an executable, the dispatcher loop that runs a program or
// chains to the executable that holds it, and the naming of the next program after a
// program left.
#pragma once

#include <cstdint>

#include "runtime/program_context.h"
#include "runtime/program_leave.h"

namespace shell {

using ProgramEntry = int16_t (*)();

struct ProgramRecord {
  const char* name;     // "ZPAY10"; nullptr ends the table
  ProgramEntry entry;   // nullptr when another executable holds the program
  const char* overlay;  // "02"
};

struct ExecutableIdentity {
  const char* own_file_name;      // "ZPAY0202.OVR"
  const ProgramRecord* programs;  // ended by a record whose name is nullptr
};

using runtime::kDefaultProgramName;
constexpr const char* kChainLoaderName = "KORAXC.EXE";

// The executable start: never returns.
[[noreturn]] int executable_start(const ExecutableIdentity& identity, int argc, char** argv);

// Makes `identity` the running executable (executable_start does it; tests too).
void set_executable(const ExecutableIdentity& identity);

// k > 0: record k has the name and this overlay; -k: the name with another overlay;
// 0: no record has the name.
int16_t find_program(const char* name);
// 0: the program ran and left; 1: missing from the table, or the chain loader could
// not be started. Starting the chain loader replaces the process.
int16_t run_program(const char* next_program);
// The program name that run_program looks up for a next-program name.
void program_name_of(const char* next_program, char* name_out /* kNextProgramSize bytes */);
// Returns 1 only when both attempts to start the loader fail.
int16_t start_chain_loader(const char* name, const char* overlay);
// The loader's argument 1 for a requested name and overlay ("ZPAY0302.EXE").
void chain_target_of(const char* name, const char* overlay, char* target_out /* 80 bytes */);

// The calls by which programs leave (runtime/program_leave.h), under their old names.
using runtime::go_to_program;
using runtime::leave_program;
using runtime::ProgramLeave;

// After a program left: the next-program name for what the leave asked for (nothing
// for leave_program, whose caller set the name). A name of a program of an application
// module takes the directory of the program from the company file; a program that is
// not available there leads to the module's menu, a menu that is not to the main menu.
void name_next_program(const runtime::ProgramLeave& leave);
// 1 when the program is not available, else 0 (directory filled, possibly empty). A
// company file that cannot be opened is shown (location 65) and makes a program other
// than the menu not available; one that cannot be read is shown, and the program is
// started from the current directory.
int16_t find_program_directory(const char* module_code, int16_t program_number, char* directory_out);

}  // namespace shell
