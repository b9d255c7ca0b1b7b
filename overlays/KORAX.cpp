// The suite's main program (stand-in): the main menu with the payroll module, the
// station setup and quit. Program jumps ("PZPAY13") are answered by the menu.
#include "console/screen_output.h"
#include "dialogs/menu.h"
#include "dialogs/screen_frame.h"
#include "shell/dispatcher.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "shell/startup.h"

namespace {

int16_t main_menu_entry() {
  runtime::set_program_context("ORAX", "02.00", "Main Menu", 0);
  shell::program_init();
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  console::print_at(4, 30, 1, "Main Menu");
  console::print_at(6, 30, 0, "Payroll");
  console::print_at(7, 30, 0, "Station Setup");
  console::print_at(8, 30, 0, "Quit");
  static const char* const items[] = {nullptr, "Payroll", "Station Setup"};
  for (;;) {
    switch (dialogs::menu_select(items, 2, dialogs::kMenuQuitReturns)) {
      case 1:
        shell::go_to_program("PZPAY00");
      case 2:
        shell::go_to_program("PUTIL02");
      default:
        dialogs::screen_reset(dialogs::kScreenClearOnly);
        runtime::fatal_exit(0);
    }
  }
}

const shell::ProgramRecord kPrograms[] = {
    {shell::kDefaultProgramName, main_menu_entry, "X."},  // "KORAX.OVR": characters 5 and 6 of its own name
    {nullptr, nullptr, nullptr},
};

}  // namespace

int main(int argc, char** argv) {
  static const shell::ExecutableIdentity identity{shell::kDefaultProgramName, kPrograms};
  shell::executable_start(identity, argc, argv);
}
