// The dialogs that a field and the message window call through hooks (see
// screen_frame.h): the calculator on control-C and the exit line on control-Z of the
// field editor, and the system help of the message window's function key 1. The
// screen reset installs them, so every program screen has them.
#include "console/field_hooks.h"
#include "dialogs/calculator.h"
#include "dialogs/exit_line.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"

namespace dialogs {

void install_field_dialogs() {
  console::set_calculator_hook(calculator);
  console::set_exit_line_hook(exit_line);
  message_hooks().system_help = [](char data_code) { help(0, 0, data_code, 0); };
}

}  // namespace dialogs
