// Overlay 00 of the payroll module (stand-in): the module menu ZPAY00, listing the
// module's programs this installation has, with program jumps; the other programs of
// overlay 00 (ZPAY01 to ZPAY05) are not installed here and return to the menu.
#include <iterator>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/menu.h"
#include "dialogs/screen_frame.h"
#include "overlays/payroll_table.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "shell/startup.h"

namespace {

struct MenuProgram {
  const char* number;
  uint8_t program_number;
  const char* title;
};
constexpr MenuProgram kMenuPrograms[] = {
    {"10", 10, "Work Order/Cost Center"},
    {"11", 11, "Workers' Comp./Union"},
    {"13", 13, "Autopost Payroll"},
    {"14", 14, "Post Payroll"},
};

int16_t module_menu_entry() {
  runtime::set_program_context("ZPAY", "02.00", "Payroll Menu", 0);
  shell::program_init();
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  const char* items[1 + std::size(kMenuPrograms)] = {nullptr};
  const MenuProgram* listed[std::size(kMenuPrograms)] = {};
  int16_t count = 0;
  for (const MenuProgram& program : kMenuPrograms) {
    char directory[runtime::kNextProgramSize];
    if (shell::find_program_directory("ZPAY", program.program_number, directory) == 1) continue;
    console::print_at(static_cast<int16_t>(5 + 2 * count), 24, 0, "%s  %s", {program.number, program.title});
    listed[count] = &program;
    items[++count] = program.number;
  }
  int16_t choice = dialogs::menu_select(items, count, dialogs::kMenuQuitToMainMenu);
  char jump[8];
  console::format_text(jump, sizeof jump, "P%02d", {listed[choice - 1]->program_number});
  shell::go_to_program(jump);
}

// ZPAY01 to ZPAY05 live in this overlay of the full module; this installation has none.
int16_t not_installed_entry() {
  char name[runtime::kNextProgramSize];
  shell::program_name_of(runtime::next_program_name(), name);
  runtime::set_program_context("ZPAY", "02.00", "Payroll Menu", 0);
  console::print_text("\nProgram %s is not installed. Touch any key to continue:", {name});
  console::read_whole_key();
  shell::go_to_program("P00");
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<shell::ProgramRecord> table =
      overlays::payroll_program_table({{"ZPAY00", module_menu_entry},
                                       {"ZPAY01", not_installed_entry},
                                       {"ZPAY02", not_installed_entry},
                                       {"ZPAY03", not_installed_entry},
                                       {"ZPAY04", not_installed_entry},
                                       {"ZPAY05", not_installed_entry}},
                                      {});
  static const shell::ExecutableIdentity identity{"ZPAY0002.OVR", table.data()};
  shell::executable_start(identity, argc, argv);
}
