// The menu prompt: building the prompt, reading answers (items, numbers, quit,
// program jumps), and the prompt loop with its help, its messages and its exits.
#include "dialogs/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/keyed_screen_fixture.h"
#include "shell/dispatcher.h"
#include "tests/support/message_file_fixture.h"

namespace dialogs {
namespace {

using Action = MenuAnswer::Action;

// Entry 0 is an unused placeholder because the menu numbers its items from 1, so the count passed
// with each list is 3, not the array size of 4.
const char* const kAuditItems[] = {nullptr, "Cost Ctr Audit", "Work Order Audit", "Report"};
// The last text begins with "#", which alone makes the menu numbered; in the other two lists "5"
// is no answer.
const char* const kNumberedItems[] = {nullptr, "Add", "Change", "#"};
// An item beginning with "P" competes with the program jumps: an answer that begins its text picks
// the item, and other "P" answers are still tried as jumps.
const char* const kPrintItems[] = {nullptr, "Edit", "Print", "Quarter"};

std::string prompt_of(const char* const* items, int16_t count) {
  char prompt[kMenuPromptLength + 1];
  build_menu_prompt(items, count, prompt);
  return prompt;
}

TEST(MenuPrompt, ItemsAfterQuitWithAColonAtTheEndCutTo66) {
  EXPECT_EQ(prompt_of(kAuditItems, 3), "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:");
  // Without items the comma after "Quit" is itself the last character, so it becomes the colon.
  EXPECT_EQ(prompt_of(kAuditItems, 0), "Select- Quit:");
  const char* const long_items[] = {nullptr, "Employee Master File", "Deduction Table", "Pay Code Table",
                                    "Department Table"};
  // The first three items bring the text to 65 characters, which leaves room for the "D" of the
  // fourth. The text was cut inside an item and does not end in a comma, so no colon appears.
  EXPECT_EQ(prompt_of(long_items, 4), "Select- Quit,Employee Master File,Deduction Table,Pay Code Table,D");
}

TEST(MenuAnswers, ItemsNumbersQuitAndProgramJumps) {
  struct Case {
    const char* const* items;
    int16_t count;
    const char* answer;
    Action action;
    int16_t value;
    const char* jump;
  };
  // The jump rows depend on length first: 2, 3, 5, 6 or 7 characters can be a jump, so "P123"
  // fails before its digits are read. After a digit, reading stops at the first other character
  // ("P1X" gives 01). After a module code the rest must be digits only, where nothing counts as 00
  // ("PUTIL") and "1X" is refused. "PRINTS" passes as the code "RINT" but fails on "S". "100" goes
  // beyond the limit of 99.
  const Case cases[] = {
      {kAuditItems, 3, "W", Action::Item, 2, ""},
      {kAuditItems, 3, "RE", Action::Item, 3, ""},
      {kAuditItems, 3, "C", Action::Item, 1, ""},
      {kAuditItems, 3, "COST CTR AUDIT", Action::Item, 1, ""},
      {kAuditItems, 3, "COST CTR AUDITS", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "X", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "#", Action::NumberWanted, 0, ""},
      {kAuditItems, 3, "Q", Action::Quit, 0, ""},
      {kAuditItems, 3, "QUIT", Action::Quit, 0, ""},
      {kAuditItems, 3, "5", Action::AskAgain, 0, ""},       // not a numbered menu
      {kAuditItems, 3, "P12", Action::Jump, 0, "PZPAY12"},  // the current module
      {kAuditItems, 3, "P7", Action::Jump, 0, "PZPAY07"},
      {kAuditItems, 3, "PUTIL02", Action::Jump, 0, "PUTIL02"},
      {kAuditItems, 3, "PUTIL2", Action::Jump, 0, "PUTIL02"},
      {kAuditItems, 3, "PUTIL", Action::Jump, 0, "PUTIL00"},
      {kAuditItems, 3, "PZ2AB10", Action::Jump, 0, "PZ2AB10"},  // a digit second in the code
      {kAuditItems, 3, "P123", Action::AskAgain, 0, ""},        // four characters
      {kAuditItems, 3, "PUT", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "P", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "P1X", Action::Jump, 0, "PZPAY01"},  // the digits that follow "P"
      {kAuditItems, 3, "PU2I", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "P2UTIL", Action::Jump, 0, "PZPAY02"},  // a digit second: the current module
      {kAuditItems, 3, "PUTIL1X", Action::AskAgain, 0, ""},
      {kAuditItems, 3, "PUT1L02", Action::AskAgain, 0, ""},  // only the code's second may be a digit
      {kNumberedItems, 3, "5", Action::Number, 5, ""},
      {kNumberedItems, 3, "0", Action::Number, 0, ""},
      {kNumberedItems, 3, "99", Action::Number, 99, ""},
      {kNumberedItems, 3, "100", Action::AskAgain, 0, ""},
      {kNumberedItems, 3, "C", Action::Item, 2, ""},
      {kPrintItems, 3, "P", Action::Item, 2, ""},  // the program item
      {kPrintItems, 3, "PRI", Action::Item, 2, ""},
      {kPrintItems, 3, "P5", Action::Jump, 0, "PZPAY05"},  // not the beginning of "Print"
      {kPrintItems, 3, "PRINTS", Action::AskAgain, 0, ""},
  };
  for (const Case& c : cases) {
    // "ZPAY" stands for the current module and fills the jump when "P" is followed by a digit, so
    // "P7" gives "PZPAY07".
    const MenuAnswer answer = read_menu_answer(c.answer, c.items, c.count, "ZPAY");
    // The answer is added to each check because all rows fail on the same source lines.
    EXPECT_EQ(answer.action, c.action) << c.answer;
    EXPECT_EQ(answer.value, c.value) << c.answer;
    EXPECT_STREQ(answer.jump, c.jump) << c.answer;
  }
}

// Runs the whole prompt loop on typed keys. The fixture keeps one screen per key asked for, so the
// first argument of seen() counts key requests, Return included, and not answers.
class MenuTest : public DialogTest {
 protected:
  // Clears what earlier calls recorded, so that request 0 is the first key of this call. The keys
  // must end with an answer that makes the menu return, as it keeps asking after any other.
  int16_t select(const std::string& keys, int16_t kind, const char* const* items = kAuditItems,
                 int16_t count = 3) {
    screens.clear();
    message_line_flags.clear();
    keyboard.bells = 0;
    keyboard.type(keys);
    return menu_select(items, count, kind);
  }
  // The program named by a menu that left the program.
  std::string left_for(const std::string& keys, int16_t kind) {
    screens.clear();
    keyboard.type(keys);
    // Going to another program does not return to the menu, so the call is wrapped and the test
    // compares the name of the program that would run next.
    return test_support::next_program_after([kind] { menu_select(kAuditItems, 3, kind); });
  }
};

TEST_F(MenuTest, AnItemChosenByItsBeginningIsSelected) {
  // "x" begins no item, so the loop prompts again and "re" then picks item 3.
  EXPECT_EQ(select("x\rre\r", kMenuQuitToModuleMenu), 3);
  const std::string prompt = "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:";
  // The prompt takes 52 columns, the empty answer field 15 and the cleared rest of the row 13,
  // together 80.
  EXPECT_EQ(seen(0, 22, 0, 80), prompt + std::string(15, '_') + std::string(13, ' '));
  EXPECT_EQ(seen(1, 22, 0, 54), prompt + "X_");  // typed in upper case
  // The row is cleared before the confirmation is printed; otherwise the end of the longer prompt
  // would remain behind it.
  EXPECT_EQ(screen_text(22), "Report Selected." + std::string(64, ' '));
}

TEST_F(MenuTest, QuitByKind) {
  EXPECT_EQ(select("q\r", kMenuQuitReturns), 0);
  EXPECT_EQ(screen_text(22, 0, 15), "Quit Selected. ");
  EXPECT_EQ(select("Q\r", kMenuQuitReturnsNoJumps), 0);
  // Quit goes to program 00 of the current module, the two digits after "ZPAY" in the name.
  EXPECT_EQ(left_for("Q\r", kMenuQuitToModuleMenu), "ZPAY0002.OVR");
  EXPECT_EQ(left_for("Q\r", kMenuQuitToMainMenu), shell::kDefaultProgramName);
  // Any other kind asks again.
  EXPECT_EQ(select("Q\rW\r", 7), 2);
}

TEST_F(MenuTest, ProgramJumpsLeaveForTheProgramUnlessRefused) {
  EXPECT_EQ(left_for("P12\r", kMenuQuitToModuleMenu), "ZPAY1202.OVR");
  // The answer field turns the letters into upper case, which the jump check and the item
  // comparison rely on.
  EXPECT_EQ(left_for("putil02\r", kMenuQuitReturns), "UTIL0202.OVR");
  // "P123" and "PUT" are neither items nor jumps, so the menu asks twice more before "P10" leaves.
  EXPECT_EQ(left_for("P123\rPUT\rP10\r", kMenuQuitToModuleMenu), "ZPAY1002.OVR");

  // The refusal text comes from the message file, so the file must exist before the menu runs.
  test_support::write_message_file(dir.path(), 413,
                                   {{413, 0, 0, 1, "Program jumps are not allowed here", 0}});
  // "P", "1", "2" and Return are requests 0 to 3, which makes request 4 the "Q" typed after the
  // refusal.
  EXPECT_EQ(select("P12\rQ\r", kMenuQuitReturnsNoJumps), 0);
  // When the second answer was asked for, message 413 of location 21 stood on row 23.
  EXPECT_EQ(seen(4, 23, 0, 20), "ZPAY14:02.00:21/413-");
}

TEST_F(MenuTest, ANumberedMenuAnswersCountPlusTheNumber) {
  // A number comes back as count plus number, here 3 + 5 = 8, to keep it apart from the items.
  // Number 0 gives 3, which cannot be confused with item 3, because "#" itself only brings the
  // request for a number.
  EXPECT_EQ(select("5\r", kMenuQuitReturns, kNumberedItems, 3), 8);
  // "#" and Return are requests 0 and 1, so request 2 sees the screen after the menu has asked for
  // a number.
  EXPECT_EQ(select("#\rQ\r", kMenuQuitReturns, kNumberedItems, 3), 0);
  EXPECT_EQ(seen(2, 23, 0, 41), "Please Enter A Number From The Above Menu");
  EXPECT_EQ(message_line_flags.at(2), 1);
  // The bell is the control character at the end of the message text; it takes no column on the
  // screen.
  EXPECT_EQ(keyboard.bells, 1);
}

TEST_F(MenuTest, FunctionKeyOneShowsTheMenuHelp) {
  dos.fake.environment["AHELP"] = "1";
  runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  // Function key 1 arrives as two bytes and each is a request of its own, so escape is request 2.
  // Escape closes the help window, the menu prompts afresh and "Q" ends it.
  EXPECT_EQ(select(kF1 + kEscape + "Q\r", kMenuQuitReturns), 0);
  // The help window (row 8, column 10) when escape was asked for.
  const int escape = 2;
  EXPECT_EQ(seen(escape, 9, 11, 26), "Help for application:ZPAY:");
  EXPECT_EQ(seen(escape, 10, 11, 19), "         Program:0:");
  EXPECT_EQ(seen(escape, 11, 11, 20), "         Section:10:");
  EXPECT_EQ(seen(escape, 12, 11, 19), "   Data or Value:X:");
  EXPECT_EQ(seen(escape, 13, 11, 19), "     Data Number:0:");

  // Program number 0 takes the other help branch, which asks for section 0 and code "O" instead of
  // the program's own section with code "X".
  runtime::set_program_context("ZPAY", "02.00", "Payroll Menu", 0);
  EXPECT_EQ(select(kF1 + kEscape + "Q\r", kMenuQuitReturns), 0);
  EXPECT_EQ(seen(escape, 11, 11, 19), "         Section:0:");
  EXPECT_EQ(seen(escape, 12, 11, 19), "   Data or Value:O:");
}

}  // namespace
}  // namespace dialogs
