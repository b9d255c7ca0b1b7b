// The one-line menu prompt of row 22: the operator types the beginning of an item, a
// number on a numbered menu, "Q" to quit or a program code ("P12", "PUTIL02") to jump
// to another program. Function key 1 shows the menu's help.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dialogs {

// What "Q" does, by menu kind.
enum MenuKind : int16_t {
  kMenuQuitToModuleMenu = 0,    // go to program 00 of the module
  kMenuQuitReturns = 1,         // return 0 to the caller
  kMenuQuitToMainMenu = 2,      // go to the main menu
  kMenuQuitReturnsNoJumps = 3,  // like 1, and program jumps are refused
};

constexpr size_t kMenuPromptLength = 66;
constexpr int16_t kMenuAnswerLength = 15;

// `items[1]` to `items[count]` are the item texts (items[0] is not used). Returns the
// chosen item number, count + n for a number n on a numbered menu (last item text
// beginning with "#"), or 0 for "Q" on kinds 1 and 3; the other exits leave the program.
// Function key 1 shows the program's menu text (program 0, section the program number,
// code "X") with `help_number` as its data number: 0 for the program's menu, the
// number of the item that opened it for a sub-menu, so each menu has a text of its own.
int16_t menu_select(const char* const* items, int16_t count, int16_t kind, int16_t help_number = 0);

// "Select- Quit," and each item text with a comma, the last comma a colon, cut to 66
// characters.
void build_menu_prompt(const char* const* items, int16_t count, char (&prompt)[kMenuPromptLength + 1]);

// What an answer (upper case, as the answer field gives it) asks for.
struct MenuAnswer {
  enum class Action { AskAgain, NumberWanted, Jump, Quit, Item, Number };
  Action action = Action::AskAgain;
  int16_t value = 0;  // the item number, or n of a number answer
  char jump[8] = "";  // "P%4.4s%02d" of module code and program number
};
MenuAnswer read_menu_answer(const char* answer, const char* const* items, int16_t count,
                            const char* module_code);

}  // namespace dialogs
