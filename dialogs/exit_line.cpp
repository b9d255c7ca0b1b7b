// The exit line (see exit_line.h): the prompt, one key without echo, and the way out
// that the key names.
#include "dialogs/exit_line.h"

#include <cstring>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/screen_frame.h"
#include "runtime/program_leave.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"

namespace dialogs {
namespace {}  // namespace

// Asks for one key in a loop, wipes the prompt, then acts on the key. Abort is the only answer
// that returns, and it first puts back the window that was current on entry. The menu and quit
// answers leave through the runtime, while any other key beeps and asks again.
int16_t exit_line(int16_t mode) {
  int16_t& current_window = console::console_state().current_window;
  const int16_t window = current_window;
  // Window 0 is the full screen, so row 23 is not counted from inside the caller's window.
  current_window = 0;
  for (;;) {
    console::set_attributes(0);
    const char fill = field_fill_character();
    if (mode == kExitLineRow23) {
      console::clear_line(kMessageRow);
      console::print_at(kMessageRow, 0, 0, "Abort exit, Quit, Product menu, Module menu:%c\b", {fill});
    } else {
      console::print_text("\nAbort exit, Quit, Product menu, Module menu:%c\b", {fill});
    }
    const int16_t key = console::read_whole_key();
    if (mode == kExitLineRow23) {
      console::clear_line(kMessageRow);
    } else {
      // The space is repeated 70 times, enough to cover the 44-character prompt and its fill
      // character.
      console::print_text("\r%70r\r", {' '});
    }
    switch (key) {
      case 'A':
      case 'a':
        current_window = window;
        return 0;
      case 'M':
      case 'm':
        // go_to_program does not come back, so no break separates this case from the next.
        runtime::go_to_program(std::strcmp(runtime::program_context().module_code, "ORAX") == 0 ? "MAINMENU"
                                                                                                : "P00");
      case 'P':
      case 'p':
        runtime::go_to_program("MAINMENU");
      case 'Q':
      case 'q':
        screen_reset(kScreenClearOnly);
        runtime::fatal_exit(0);
      default:
        console::print_text("\a");
        break;
    }
  }
}

}  // namespace dialogs
