// The leave of a program (see program_leave.h).
#include "runtime/program_leave.h"

#include "runtime/text_helpers.h"

namespace runtime {

void go_to_program(const char* text) {
  ProgramLeave leave;
  leave.names_program = true;
  copy_text_to(leave.request, sizeof leave.request, text);
  throw leave;
}

void leave_program() {
  throw ProgramLeave{};
}

}  // namespace runtime
