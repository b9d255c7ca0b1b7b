// The program context, the next-program name, the shared file-name buffer and the
// console open flag (see program_context.h).
#include "runtime/program_context.h"

#include <cstring>

namespace runtime {
namespace {

// Keeps process-wide state in file-local variables and hands out references and raw pointers to
// it, so what one caller writes is what the next one reads.
ProgramContext context;
char next_program[kNextProgramSize];
char file_names[kFileNameBufferSize];
int16_t console_open = 0;

// strncpy leaves a source that fills the buffer unterminated, hence the zero forced into the last
// byte. Into the 5-byte module code, "ZPAY10" goes as "ZPAY".
void copy_text(char* destination, size_t capacity, const char* source) {
  std::strncpy(destination, source != nullptr ? source : "", capacity - 1);
  destination[capacity - 1] = '\0';
}

}  // namespace

ProgramContext& program_context() {
  return context;
}
char* next_program_name() {
  return next_program;
}
char* file_name_buffer() {
  return file_names;
}
int16_t& console_open_flag() {
  return console_open;
}

// The company code and the release text stay as they were.
void set_program_context(const char* module_code, const char* version, const char* title,
                         uint8_t program_number) {
  copy_text(context.module_code, sizeof context.module_code, module_code);
  copy_text(context.version, sizeof context.version, version);
  copy_text(context.title, sizeof context.title, title);
  context.program_number = program_number;
}

bool is_application_module(const char* module_code) {
  return module_code != nullptr && module_code[0] == 'Z';
}

}  // namespace runtime
