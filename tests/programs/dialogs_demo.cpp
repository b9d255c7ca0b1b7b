// A test-only program of the payroll module (program 99, "ZPAY9902.OVR") that uses
// the operator dialogs as the payroll programs will: a menu, the kit's sample
// selection form (program 99, form 1) with its value checks and the workers'
// compensation look-up over the company's file 09, and a plain amount field in which
// control-C opens the calculator. After each entry the values taken stand on the
// screen, so that a scenario sees what the program received.
#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/menu.h"
#include "dialogs/screen_frame.h"
#include "storage/data_dictionary.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "overlays/payroll_table.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "shell/startup.h"

namespace {

constexpr uint8_t kSelectionForm = 1;
constexpr int16_t kResultRow = 12;
constexpr int16_t kAmountRow = 15;
constexpr int16_t kAmountColumn = 10;
constexpr int16_t kAmountLength = 12;

// The text of a text variable of the selection form (its slot holds it), without the
// blanks that fill it to the field's width.
std::string form_text(int16_t variable) {
  void* address = nullptr;
  if (forms::variable_address('S', kSelectionForm, variable, &address) != 0 || address == nullptr) return "?";
  std::string text = static_cast<const char*>(address);
  return text.erase(text.find_last_not_of(' ') + 1);
}

void enter_selection_form() {
  forms::paint_form(kSelectionForm);
  forms::show_form_fields(kSelectionForm, 0);
  int16_t field_position = 0;
  const int16_t status = forms::enter_form(kSelectionForm, 0, field_position);
  console::clear_line(kResultRow);
  console::print_at(kResultRow, 2, 0, "Form %d: From [%s] To [%s] Post [%s] W.C. [%s]",
                    {static_cast<int>(status), form_text(1).c_str(), form_text(2).c_str(),
                     form_text(4).c_str(), form_text(5).c_str()});
}

void enter_amount() {
  console::print_at(kAmountRow, 2, 0, "Amount:");
  char amount[kAmountLength + 1] = "";
  const int16_t result = console::edit_field(kAmountRow, kAmountColumn, 1, -kAmountLength, amount);
  console::clear_line(kAmountRow + 1);
  console::print_at(kAmountRow + 1, 2, 0, "Amount %d: [%s]", {static_cast<int>(result), amount});
}

int16_t dialogs_demo_entry() {
  runtime::set_program_context("ZPAY", "02.00", "Dialogs Demo", 99);
  shell::program_init();
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  if (forms::load_screen_formats() != 0) shell::go_to_program("P00");
  int16_t codes = -1, code_index = -1, postings = -1;
  storage::FileListEntry used_files[] = {
      {9, 1, 0, &codes}, {10, 1, 0, &code_index}, {13, 1, 0, &postings}, {0, 0, 0, nullptr}};
  if (storage::open_files("ZPAY", runtime::program_context().company_code, used_files) != 0) {
    shell::go_to_program("P00");
  }
  static const char* const items[] = {nullptr, "Form", "Amount"};
  for (;;) {
    const int16_t choice = dialogs::menu_select(items, 2, dialogs::kMenuQuitToModuleMenu);
    if (choice == 1) enter_selection_form();
    if (choice == 2) enter_amount();
  }
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<shell::ProgramRecord> table =
      overlays::payroll_program_table({}, {{"ZPAY99", dialogs_demo_entry, "99"}});
  static const shell::ExecutableIdentity identity{"ZPAY9902.OVR", table.data()};
  shell::executable_start(identity, argc, argv);
}
