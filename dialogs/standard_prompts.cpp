// The standard prompts: "ARE YOU SURE   (Y/N)", "Please Enter RTN To Continue:" and
// the file service's "Unknown Error" prompt.
#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/exit_line.h"
#include "dialogs/help.h"
#include "dialogs/logical_keys.h"
#include "dialogs/messages.h"

namespace dialogs {
namespace {

constexpr int16_t kPromptRow = 22;
constexpr int16_t kMessageRow = 23;
constexpr uint8_t kUpperCaseField = 0x41;  // upper-case field, flag bit 0
constexpr runtime::MessageLocation kInvalidAnswerLocation{44};
constexpr int16_t kExitLineOnMessageRow = 1;

void system_help(char data_code) {
  help(0, 0, data_code, 0);
}

}  // namespace

// Loops until the answer is N (0) or Y (1). An empty or other answer shows the invalid-entry
// message and asks again, so callers need not handle a third result.
int16_t confirm() {
  for (;;) {
    console::print_at(kPromptRow, 60, 1, "ARE YOU SURE   (Y/N)");
    char answer[2] = "";
    // Column 73 is the middle of the three blanks that the prompt, starting at column 60, leaves
    // before "(Y/N)".
    int16_t key = console::edit_field(kPromptRow, 73, kUpperCaseField, 1, answer);
    if (key == keys::kHelp) {
      system_help('Y');
      continue;
    }
    // The prompt's 20 characters fill columns 60 to 79, hence the width here.
    console::print_at(kPromptRow, 60, 1, "%20r", {' '});
    if (answer[0] == 'N') return 0;
    if (answer[0] == 'Y') return 1;
    show_message(kInvalidAnswerLocation, runtime::status::kInvalidEntry, "");
  }
}

int16_t continue_prompt() {
  static constexpr const char kPrompt[] = "Please Enter RTN To Continue:";
  console::clear_line(kPromptRow);
  console::print_at(kPromptRow, 0, 0, kPrompt);
  char no_field[2] = "";
  for (;;) {
    // The field has length 0 and starts right behind the 29-character prompt, at column 29; only
    // the key that ends it matters. Keys other than help and control-Z leave the loop.
    int16_t key = console::edit_field(kPromptRow, sizeof kPrompt - 1, 0, 0, no_field);
    if (key == keys::kHelp) {
      system_help('R');
      continue;
    }
    if (key == keys::kControlZ) {
      exit_line(kExitLineOnMessageRow);
      system_help('R');
      continue;
    }
    console::clear_line(kPromptRow);
    console::clear_line(kMessageRow);
    // Row 23 has just been cleared, so the flag is reset along with it.
    console::message_line_flag() = 0;
    return 0;
  }
}

void unknown_error_prompt(int16_t code, int run_time_errno, int dos_code) {
  console::print_text("\nUnknown Error:Function Code:%d: errno:%d:", {code, run_time_errno});
  console::print_text(" doserrno:%d:", {dos_code});
  console::print_text("\nTouch RTN:");
  // The key's value is dropped: it only ends the wait.
  console::read_whole_key();
}

}  // namespace dialogs
