// Two stations on one installation: while console 5 is in station setup, which holds
// the configuration file exclusively, console 0 starting the suite says with the four
// "file is locked" lines that it waits; it goes on to the main menu as soon as the
// setup is done, or ends with status 0 when its operator presses Q.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

const char* const kLockedLines[] = {
    "The UTCONFIG.DAT file is locked. Another station may be",
    "using Utility Program 2, Specify Station. Processing",
    "will continue as soon as the file is unlocked.",
    "         Press 'Q' to Quit",
};

class StationWaiting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(install.error(), "");
    ASSERT_TRUE(wait_for_text_at(in_setup, 3, 2, "Station setup of console 05")) << in_setup.dump();
    waiting.emplace(install.main_program(0));
    ASSERT_TRUE(waiting->wait_for_text(kLockedLines[0])) << waiting->dump();
    const int first_row = waiting->find_text(kLockedLines[0])->row;
    for (int line = 1; line < 4; ++line) {
      ASSERT_TRUE(waiting->wait_for([&] { return waiting->row(first_row + line) == kLockedLines[line]; }))
          << "line " << line << "\n" << waiting->dump();
    }
    EXPECT_GE(waiting->bells(), 1);
    // Other keys are read and ignored; the station keeps waiting.
    waiting->type("x\r");
    ASSERT_TRUE(waiting->wait_for_quiet(milliseconds(300)));
    EXPECT_FALSE(waiting->find_text(kMainMenuPrompt)) << waiting->dump();
    EXPECT_FALSE(waiting->wait_for_exit(milliseconds(0)));
  }

  DialogsInstallation install{{0}};
  Terminal in_setup{install.main_program(5)};
  std::optional<Terminal> waiting;
};

TEST_F(StationWaiting, GoesOnWhenTheOtherStationsSetupIsDone) {
  accept_fields(in_setup, kStationFields + kPrinterFields);
  ASSERT_TRUE(wait_for_text_at(in_setup, 22, 0, kMainMenuPrompt)) << in_setup.dump();
  ASSERT_TRUE(wait_for_text_at(*waiting, 22, 0, kMainMenuPrompt)) << waiting->dump();
  for (Terminal* station : {&in_setup, &*waiting}) {
    station->type("Q\r");
    EXPECT_EQ(station->wait_for_exit(), ExitStatus::exited(0)) << station->dump();
  }
}

TEST_F(StationWaiting, QEndsTheWaitingStationWithStatusZero) {
  waiting->type("q");
  EXPECT_EQ(waiting->wait_for_exit(), ExitStatus::exited(0)) << waiting->dump();
  EXPECT_EQ(waiting->stty(), waiting->stty_at_start());
  // The station in setup is not disturbed: it finishes as before.
  accept_fields(in_setup, kStationFields + kPrinterFields);
  EXPECT_TRUE(wait_for_text_at(in_setup, 22, 0, kMainMenuPrompt)) << in_setup.dump();
}

}  // namespace
}  // namespace e2e
