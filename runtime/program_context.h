// The state every program sets at its start and the framework reads (module code,
// company code, version, title, program number, release text), the next-program name
// that is the protocol between programs and executables, and the console open flag.
#pragma once

#include <cstdint>

namespace runtime {

constexpr int kNextProgramSize = 80;
// The suite's main program: the next-program name when nothing else is named.
constexpr const char* kDefaultProgramName = "KORAX.OVR";

struct ProgramContext {
  char module_code[5] = "";    // 4 letters, e.g. "ZPAY"
  char company_code[3] = "";   // 2 characters; "00" outside application modules
  char version[6] = "";        // e.g. "02.00"
  char title[23] = "";         // e.g. "Work Order/Cost Center"
  uint8_t program_number = 0;  // 0 for a module menu
  char release_text[3] = "";   // "%02d" of the release number
};

ProgramContext& program_context();
// The shared 80-byte next-program name.
char* next_program_name();
// The shared 80-byte buffer in which the framework builds data file paths and a few
// texts of its own (the out-of-memory line, the date of the day under validation).
constexpr int kFileNameBufferSize = 80;
char* file_name_buffer();
// 1 once the station's console configuration is loaded, 0 before.
int16_t& console_open_flag();
// Sets module code, version, title and program number (what a program entry does first).
void set_program_context(const char* module_code, const char* version, const char* title,
                         uint8_t program_number);
// Application modules are those whose module code begins with the letter Z.
bool is_application_module(const char* module_code);

}  // namespace runtime
