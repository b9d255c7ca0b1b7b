// The exit line: its prompt in both modes, the keys and where each one leads.
#include "dialogs/exit_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_output.h"
#include "dialogs/keyed_screen_fixture.h"
#include "shell/dispatcher.h"

namespace dialogs {
namespace {

const std::string kPrompt = "Abort exit, Quit, Product menu, Module menu:";

class ExitLineTest : public DialogTest {
 protected:
  // The program named when the exit line left the program.
  std::string left_for(const std::string& keys) {
    keyboard.type(keys);
    return test_support::next_program_after([] { exit_line(kExitLineRow23); });
  }
};

TEST_F(ExitLineTest, OtherKeysBeepAndAskAgainAbortReturnsToTheWindow) {
  ASSERT_EQ(console::open_window(5, 5, 4, 30, 0), 0);
  keyboard.type("xa");
  EXPECT_EQ(exit_line(kExitLineRow23), 0);
  // Row 23 of the full screen, the fill character under the cursor.
  EXPECT_EQ(seen(0, 23, 0, 46), kPrompt + "_ ");
  EXPECT_EQ(seen(1, 23, 0, 46), kPrompt + "_ ");
  EXPECT_EQ(keyboard.bells, 1);
  EXPECT_EQ(screen_text(23, 0, 79), std::string(79, ' '));
  EXPECT_EQ(console::current_window_number(), 1);
  keyboard.type("A");
  EXPECT_EQ(exit_line(kExitLineRow23), 0);
}

TEST_F(ExitLineTest, MenusByKey) {
  EXPECT_EQ(left_for("m"), "ZPAY0002.OVR");  // the module menu
  EXPECT_EQ(left_for("M"), "ZPAY0002.OVR");
  EXPECT_EQ(left_for("p"), shell::kDefaultProgramName);  // the product menu
  EXPECT_EQ(left_for("P"), shell::kDefaultProgramName);
  runtime::set_program_context("ORAX", "02.00", "Main Menu", 0);
  EXPECT_EQ(left_for("M"), shell::kDefaultProgramName);  // the main program is its own module menu
}

TEST_F(ExitLineTest, QuitClearsTheScreenAndEndsTheProcess) {
  console::print_at(3, 3, 0, "a form");
  keyboard.type("q");
  EXPECT_EQ(platform::exit_status_of([] { exit_line(kExitLineRow23); }), 0) << "the exit line came back";
  EXPECT_EQ(screen_text(3, 0, 10), std::string(10, ' '));
  EXPECT_EQ(screen_text(0, 0, 10), std::string(10, ' '));  // no header
}

TEST_F(ExitLineTest, StreamModePrintsAtTheCursorAndWipesTheLine) {
  use_ansi_terminal();
  keyboard.output.clear();
  keyboard.type("za");
  EXPECT_EQ(exit_line(kExitLineStream), 0);
  // Flags 0 selected (the station's normal attribute sequence), the prompt on a new
  // line with the fill character under the cursor; after the key the line wiped.
  const std::string asked = "\x1b[0m\r\n" + kPrompt + ".\b";
  const std::string wiped = "\r" + std::string(70, ' ') + "\r";
  EXPECT_EQ(keyboard.output, asked + wiped + "\a" + asked + wiped);
}

}  // namespace
}  // namespace dialogs
