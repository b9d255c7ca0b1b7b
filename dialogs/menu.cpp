// The menu prompt (see menu.h): building the prompt, reading an answer as an item, a
// number, a quit or a program jump, and the prompt loop with its help and its exits.
#include "dialogs/menu.h"

#include <cstring>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "runtime/program_leave.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"

namespace dialogs {
namespace {

constexpr uint8_t kAnswerFlags = 65;  // upper-case field
constexpr runtime::MessageLocation kJumpsRefusedLocation{21};
constexpr int16_t kJumpsRefusedMessage = 413;
constexpr int kHighestProgram = 99;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The decimal value of a text of digits only (an empty text is 0); -1 for any other
// character or a value beyond 99.
int program_number_of(const char* digits) {
  int value = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    if (!is_digit(*c)) return -1;
    value = value * 10 + (*c - '0');
    if (value > kHighestProgram) return -1;
  }
  return value;
}

// The leading digits of an answer as a number from 0 to 99, or -1.
int leading_number_of(const char* answer) {
  int value = 0;
  for (const char* c = answer; is_digit(*c); ++c) {
    value = value * 10 + (*c - '0');
    if (value > kHighestProgram) return -1;
  }
  return value;
}

// "P" and a program number of the current module (the digits that follow "P"), or "P",
// a module code (letters, the second may be a digit) and nothing or a number: the
// answer as "P%4.4s%02d".
bool program_jump_of(const char* answer, const char* module_code, char (&jump)[8]) {
  const size_t length = std::strlen(answer);
  if (length != 2 && length != 3 && length != 5 && length != 6 && length != 7) return false;
  char module[5] = "";
  if (is_digit(answer[1])) {
    runtime::copy_text_to(module, sizeof module, module_code);
    const int number = leading_number_of(answer + 1);
    if (number < 0) return false;
    console::format_text(jump, sizeof jump, "P%4.4s%02d", {module, number});
    return true;
  }
  if (length < 5 || !is_letter(answer[1]) || !(is_letter(answer[2]) || is_digit(answer[2])) ||
      !is_letter(answer[3]) || !is_letter(answer[4])) {
    return false;
  }
  std::memcpy(module, answer + 1, 4);
  module[4] = '\0';
  const int number = program_number_of(answer + 5);
  if (number < 0) return false;
  console::format_text(jump, sizeof jump, "P%4.4s%02d", {module, number});
  return true;
}

// The text begins with the answer, letters of the text taken in upper case.
bool begins_with(const char* text, const char* answer) {
  for (; *answer != '\0'; ++answer, ++text) {
    if (*text == '\0' || runtime::upper_case_char(*text) != *answer) return false;
  }
  return true;
}

// The answer line keeps escape to itself: there it does nothing, as it always did.
int16_t answer_line(int16_t column, char* answer) {
  int16_t& escape_back = console::escape_goes_back();
  const int16_t kept = escape_back;
  escape_back = 0;
  const int16_t result = console::edit_field(kPromptRow, column, kAnswerFlags, -kMenuAnswerLength, answer);
  escape_back = kept;
  return result;
}

}  // namespace

void build_menu_prompt(const char* const* items, int16_t count, char (&prompt)[kMenuPromptLength + 1]) {
  char built[kMenuPromptLength + 2] = "Select- Quit,";
  size_t length = std::strlen(built);
  for (int16_t i = 1; i <= count && length < sizeof built - 1; ++i) {
    for (const char* c = items[i]; *c != '\0' && length < sizeof built - 1; ++c) built[length++] = *c;
    if (length < sizeof built - 1) built[length++] = ',';
  }
  built[length] = '\0';
  // Only the comma that ends the list becomes the colon; a list cut short keeps going.
  char* last_comma = std::strrchr(built, ',');
  if (last_comma != nullptr && last_comma[1] == '\0') *last_comma = ':';
  runtime::copy_text_to(prompt, sizeof prompt, built);
}

MenuAnswer read_menu_answer(const char* answer, const char* const* items, int16_t count,
                            const char* module_code) {
  MenuAnswer result;
  if (answer[0] == '\0') return result;
  if (answer[0] == '#') {
    result.action = MenuAnswer::Action::NumberWanted;
    return result;
  }
  if (answer[0] == 'P') {
    const char* program_item = nullptr;
    for (int16_t i = 1; i <= count && program_item == nullptr; ++i) {
      if (items[i][0] == 'P') program_item = items[i];
    }
    if (program_item == nullptr || !begins_with(program_item, answer)) {
      if (program_jump_of(answer, module_code, result.jump)) result.action = MenuAnswer::Action::Jump;
      return result;
    }
  }
  if (answer[0] == 'Q') {
    result.action = MenuAnswer::Action::Quit;
    return result;
  }
  for (int16_t i = 1; i <= count; ++i) {
    if (begins_with(items[i], answer)) {
      result.action = MenuAnswer::Action::Item;
      result.value = i;
      return result;
    }
  }
  const bool numbered = count > 0 && items[count][0] == '#';
  if (numbered && is_digit(answer[0])) {
    const int number = leading_number_of(answer);
    if (number >= 0) {
      result.action = MenuAnswer::Action::Number;
      result.value = static_cast<int16_t>(number);
    }
  }
  return result;
}

int16_t menu_select(const char* const* items, int16_t count, int16_t kind, int16_t help_number) {
  char prompt[kMenuPromptLength + 1];
  build_menu_prompt(items, count, prompt);
  const int16_t answer_column = static_cast<int16_t>(std::strlen(prompt));
  const runtime::ProgramContext& context = runtime::program_context();
  for (;;) {
    console::set_attributes(0);
    console::clear_line(kPromptRow);
    console::print_at(kPromptRow, 0, 0, "%s", {prompt});
    char answer[kMenuAnswerLength + 1] = "";
    if (answer_line(answer_column, answer) == console::kKeyF1) {
      if (context.program_number != 0) {
        help(0, context.program_number, kHelpStandardKeys, help_number);
      } else {
        help(0, 0, kHelpModuleMenu, 0);
      }
      continue;
    }
    console::set_attributes(0);
    console::move_to(kPromptRow, 79);
    const MenuAnswer chosen = read_menu_answer(answer, items, count, context.module_code);
    switch (chosen.action) {
      case MenuAnswer::Action::AskAgain:
        break;
      case MenuAnswer::Action::NumberWanted:
        console::print_at(kMessageRow, 0, 1, "Please Enter A Number From The Above Menu\a");
        console::message_line_flag() = 1;
        break;
      case MenuAnswer::Action::Jump:
        if (kind == kMenuQuitReturnsNoJumps) {
          show_message(kJumpsRefusedLocation, kJumpsRefusedMessage);
          break;
        }
        runtime::go_to_program(chosen.jump);
      case MenuAnswer::Action::Quit:
        console::clear_line(kPromptRow);
        console::print_at(kPromptRow, 0, 1, "Quit Selected.");
        if (kind == kMenuQuitToModuleMenu) runtime::go_to_program("P00");
        if (kind == kMenuQuitToMainMenu) runtime::go_to_program("MAINMENU");
        if (kind == kMenuQuitReturns || kind == kMenuQuitReturnsNoJumps) return 0;
        break;
      case MenuAnswer::Action::Item:
        console::clear_line(kPromptRow);
        console::print_at(kPromptRow, 0, 0, "%s Selected.", {items[chosen.value]});
        return chosen.value;
      case MenuAnswer::Action::Number:
        return static_cast<int16_t>(count + chosen.value);
    }
  }
}

}  // namespace dialogs
