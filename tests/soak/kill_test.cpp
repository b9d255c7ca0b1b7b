// Kills: a station killed (SIGKILL) at a random moment of station setup, while it holds
// the configuration file exclusively, leaves no lock behind: the station that waits
// for the file goes on within moments of the kill, finishes its own setup, and the
// company's files stay clean. CI kills 10 times; ZPAY_KILLS=100 by hand.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "tests/e2e/dialogs_installation.h"

namespace {

// Longer than a station takes to notice a file it waited for is free.
constexpr e2e::milliseconds kAfterTheKill{5000};

TEST(Kills, AStationKilledInStationSetupLeavesNoLockAndTheWaitingStationGoesOn) {
  const char* setting = std::getenv("ZPAY_KILLS");
  const int kills = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 10;
  e2e::DialogsInstallation install{{1, 2}};
  ASSERT_EQ(install.error(), "");
  std::mt19937 random(4242);
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    e2e::Terminal killed(install.main_program(1));
    e2e::Terminal waiting(install.main_program(2));
    ASSERT_TRUE(e2e::wait_for_text_at(killed, 22, 0, e2e::kMainMenuPrompt)) << killed.dump();
    ASSERT_TRUE(e2e::wait_for_text_at(waiting, 22, 0, e2e::kMainMenuPrompt)) << waiting.dump();
    killed.type("S\r");
    ASSERT_TRUE(killed.wait_for_text("Station setup of console 01")) << killed.dump();
    waiting.type("S\r");
    ASSERT_TRUE(waiting.wait_for_quiet(std::chrono::milliseconds(200)));
    ASSERT_FALSE(waiting.find_text("Station setup of console 02")) << "the file is held\n" << waiting.dump();
    // Somewhere in the fields of the station or the printers.
    const int fields = static_cast<int>(random() % (e2e::kStationFields + e2e::kPrinterFields));
    e2e::accept_fields(killed, fields);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    ASSERT_TRUE(killed.send_signal(SIGKILL));
    EXPECT_EQ(killed.wait_for_exit(), e2e::ExitStatus::killed_by(SIGKILL));

    ASSERT_TRUE(waiting.wait_for_text("Station setup of console 02", kAfterTheKill))
        << "after " << fields << " fields\n" << waiting.dump();
    ASSERT_TRUE(e2e::wait_for_cursor(waiting, {11, 31})) << waiting.dump();
    e2e::accept_fields(waiting, e2e::kStationFields + e2e::kPrinterFields);
    ASSERT_TRUE(e2e::wait_for_text_at(waiting, 22, 0, e2e::kMainMenuPrompt)) << waiting.dump();
    waiting.type("Q\r");
    EXPECT_EQ(waiting.wait_for_exit(), e2e::ExitStatus::exited(0)) << waiting.dump();
  }
  e2e::CommandResult check = e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), ""));
  EXPECT_EQ(check.status, e2e::ExitStatus::exited(0)) << check.out << check.err;
}

}  // namespace
