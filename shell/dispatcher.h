// The program table of an executable, the dispatcher loop that runs a program or
// chains to the executable that holds it, and the calls by which programs leave.
#pragma once

#include <cstdint>

namespace shell {

using ProgramEntry = int16_t (*)();

struct ProgramRecord {
  const char* name;      // "ZPAY10"; nullptr ends the table
  ProgramEntry entry;    // nullptr when another executable holds the program
  const char* overlay;   // "02"
};

struct ExecutableIdentity {
  const char* own_file_name;       // "ZPAY0202.OVR"
  const ProgramRecord* programs;   // ended by a record whose name is nullptr
};

constexpr const char* kDefaultProgramName = "KORAX.OVR";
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

// The calls by which programs leave. None of them returns.
[[noreturn]] void go_to_program(const char* text);
[[noreturn]] void go_to_module_menu(char* directory, const char* module_code, int16_t program_number);
[[noreturn]] void go_to_main_menu();
[[noreturn]] void set_next_program(const char* directory, const char* module_code, int16_t program_number);
[[noreturn]] void leave_program();
// 1 when the program is not available, else 0 (directory filled, possibly empty).
int16_t find_program_directory(const char* module_code, int16_t program_number, char* directory_out);

// Thrown by leave_program and caught only by the dispatcher (never derive from it,
// never catch it elsewhere): every destructor on the way runs.
struct ProgramLeave {
  int value;
};

}  // namespace shell
