// The dialogs that the field editor calls through its hooks (see screen_frame.h):
// the calculator on control-C and the exit line on control-Z.
#include "console/field_hooks.h"
#include "dialogs/calculator.h"
#include "dialogs/exit_line.h"
#include "dialogs/screen_frame.h"

namespace dialogs {

void install_field_dialogs() {
  console::set_calculator_hook(calculator);
  console::set_exit_line_hook(exit_line);
}

}  // namespace dialogs
