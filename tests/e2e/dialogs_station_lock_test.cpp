// Stations and the configuration file. While another station holds "UTCONFIG.DAT"
// exclusively (the station setup does so only for its reading and its writing; here a
// test station holds it for as long as a test needs), console 0 starting the suite
// says with the four "file is locked" lines that it waits; it goes on to the main menu
// as soon as the file is free, or ends with status 0 when its operator presses Q. A
// console sitting in station setup while its operator types holds nothing: another
// station starts straight to its main menu.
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
    holder.type("open " + (install.root() / "USER" / "UTCONFIG.DAT").string() + " 1\n");
    ASSERT_TRUE(holder.wait_for([&] { return holder.find_text("0 ").has_value(); })) << holder.dump();
    waiting.emplace(install.main_program(0));
    ASSERT_TRUE(waiting->wait_for_text(kLockedLines[0])) << waiting->dump();
    const int first_row = waiting->find_text(kLockedLines[0])->row;
    for (int line = 1; line < 4; ++line) {
      ASSERT_TRUE(waiting->wait_for([&] { return waiting->row(first_row + line) == kLockedLines[line]; }))
          << "line " << line << "\n"
          << waiting->dump();
    }
    EXPECT_GE(waiting->bells(), 1);
    // Other keys are read and ignored, extended ones too; the station keeps waiting.
    waiting->type("x\r");
    waiting->key(Key::PgDn);
    ASSERT_TRUE(waiting->wait_for_quiet(milliseconds(300)));
    EXPECT_FALSE(waiting->find_text(kMainMenuPrompt)) << waiting->dump();
    EXPECT_FALSE(waiting->wait_for_exit(milliseconds(0)));
  }

  DialogsInstallation install{{0}};
  // A station of the test that holds the file exclusively until told to exit.
  Terminal holder{{.argv = {test_program_path("files_station")}, .working_dir = install.root().string()}};
  std::optional<Terminal> waiting;
};

TEST_F(StationWaiting, GoesOnWhenTheFileIsFree) {
  holder.type("exit\n");
  ASSERT_TRUE(holder.wait_for_exit());
  ASSERT_TRUE(wait_for_text_at(*waiting, 22, 0, kMainMenuPrompt)) << waiting->dump();
  waiting->type("Q\r");
  EXPECT_EQ(waiting->wait_for_exit(), ExitStatus::exited(0)) << waiting->dump();
}

TEST_F(StationWaiting, QEndsTheWaitingStationWithStatusZero) {
  waiting->type("q");
  EXPECT_EQ(waiting->wait_for_exit(), ExitStatus::exited(0)) << waiting->dump();
  EXPECT_EQ(waiting->stty(), waiting->stty_at_start());
}

TEST(StationInSetup, HoldsNothingWhileItsOperatorTypes) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  Terminal in_setup(install.main_program(5));
  ASSERT_TRUE(wait_for_text_at(in_setup, 3, 2, "Station setup of console 05")) << in_setup.dump();
  ASSERT_TRUE(wait_for_cursor(in_setup, {11, 31})) << in_setup.dump();
  Terminal other(install.main_program(0));
  ASSERT_TRUE(wait_for_text_at(other, 22, 0, kMainMenuPrompt)) << other.dump();
  EXPECT_FALSE(other.find_text(kLockedLines[0])) << other.dump();
  // The setup still writes its record when it is done.
  accept_fields(in_setup, kStationFields + kPrinterFields);
  ASSERT_TRUE(wait_for_text_at(in_setup, 22, 0, kMainMenuPrompt)) << in_setup.dump();
  EXPECT_EQ(install.station_record(5).substr(0, 17), std::string("PC colour screen") + '\0');
  for (Terminal* station : {&in_setup, &other}) {
    station->type("Q\r");
    EXPECT_EQ(station->wait_for_exit(), ExitStatus::exited(0)) << station->dump();
  }
}

}  // namespace
}  // namespace e2e
