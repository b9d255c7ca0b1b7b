// See not_built.h.
#include "overlays/not_built.h"

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"

namespace overlays {

// Sets the payroll program context with the given number and title, prints one line naming the
// program, waits for a key and goes to P00 without returning.
int16_t program_not_built(const char* program_name, uint8_t program_number, const char* title) {
  runtime::set_program_context("ZPAY", "02.00", title, program_number);
  console::print_text("\n%s %s is not built yet. Touch any key to continue:", {program_name, title});
  console::read_whole_key();
  shell::go_to_program("P00");
}

}  // namespace overlays
