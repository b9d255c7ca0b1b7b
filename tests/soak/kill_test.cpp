// Kills: a station killed (SIGKILL) at a random moment of station setup, the writing of
// the configuration file at its end included (the only time it holds the file
// exclusively), leaves no lock and no torn file behind: the station in setup beside it
// finishes its own setup, the file keeps its size, and the company's files stay clean.
// CI kills 10 times; ZPAY_KILLS=100 by hand. The same for a station killed in any of
// the payroll programs (6 kills in CI, ZPAY_PROGRAM_KILLS=100 by hand).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/posting_files.h"
#include "tests/soak/soak_station.h"
#include "tests/soak/soak_workloads.h"

namespace {

TEST(Kills, AStationKilledInStationSetupLeavesNoLockAndNoTornFile) {
  const char* setting = std::getenv("ZPAY_KILLS");
  const int kills = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 10;
  e2e::DialogsInstallation install{{1, 2}};
  ASSERT_EQ(install.error(), "");
  std::mt19937 random(4242);
  const std::filesystem::path configuration = install.root() / "USER" / "UTCONFIG.DAT";
  const auto configuration_size = std::filesystem::file_size(configuration);
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    e2e::Terminal killed(install.main_program(1));
    e2e::Terminal waiting(install.main_program(2));
    ASSERT_TRUE(e2e::wait_for_text_at(killed, 22, 0, e2e::kMainMenuPrompt)) << killed.dump();
    ASSERT_TRUE(e2e::wait_for_text_at(waiting, 22, 0, e2e::kMainMenuPrompt)) << waiting.dump();
    killed.type("S\r");
    ASSERT_TRUE(killed.wait_for_text("Station setup of console 01")) << killed.dump();
    waiting.type("S\r");
    ASSERT_TRUE(waiting.wait_for_text("Station setup of console 02")) << waiting.dump();
    ASSERT_TRUE(e2e::wait_for_cursor(waiting, {11, 31})) << waiting.dump();
    // Somewhere in the fields of the station or the printers, or in the writing that
    // the last field's RTN starts.
    const int fields = static_cast<int>(random() % (e2e::kStationFields + e2e::kPrinterFields + 1));
    e2e::accept_fields(killed, fields);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    ASSERT_TRUE(killed.send_signal(SIGKILL));
    EXPECT_EQ(killed.wait_for_exit(), e2e::ExitStatus::killed_by(SIGKILL));
    ASSERT_EQ(std::filesystem::file_size(configuration), configuration_size) << "after " << fields << " fields";
    e2e::accept_fields(waiting, e2e::kStationFields + e2e::kPrinterFields);
    ASSERT_TRUE(e2e::wait_for_text_at(waiting, 22, 0, e2e::kMainMenuPrompt)) << waiting.dump();
    waiting.type("Q\r");
    EXPECT_EQ(waiting.wait_for_exit(), e2e::ExitStatus::exited(0)) << waiting.dump();
  }
  e2e::CommandResult check = e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), ""));
  EXPECT_EQ(check.status, e2e::ExitStatus::exited(0)) << check.out << check.err;
}

}  // namespace

namespace {

// A problem line of zpaycheck that names a record: "ZPAY0114.DAT record 123 ...".
struct NamedRecord {
  int file = 0;
  int32_t record = 0;
};
std::optional<NamedRecord> named_record(const std::string& line) {
  int file = 0;
  long record = 0;
  if (std::sscanf(line.c_str(), "ZPAY01%2d.DAT record %ld", &file, &record) != 2) return std::nullopt;
  return NamedRecord{file, static_cast<int32_t>(record)};
}

std::set<std::string> problem_lines(const e2e::CommandResult& check) {
  std::set<std::string> out;
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("ZPAY", 0) == 0) out.insert(line);
  return out;
}

// Stations loop over every program's workload (autopost, pay lines, the audits with
// their sort) while one of them, at random, is killed at a random moment. The others
// go on: each comes back to its main menu within the screen wait, so nobody waited
// for a lock the killed station held. Then, with every station at its main menu,
// zpaycheck may report nothing new but records of the employees the killed station
// was posting (an audit or its sort changes no posting file: nothing at all).
TEST(Kills, AStationKilledInAnyProgramLeavesAtMostWhatItWasInTheMiddleOf) {
  const char* setting = std::getenv("ZPAY_PROGRAM_KILLS");
  const int kills = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 6;
  constexpr int kStations = 3;
  e2e::DialogsInstallation install{{1, 2, 3}};
  ASSERT_EQ(install.error(), "");
  std::mt19937 random(2024);

  std::vector<std::unique_ptr<soak::Station>> stations;
  for (int console = 1; console <= kStations; ++console)
    stations.push_back(std::make_unique<soak::Station>(install, console, install.root() / ("kill" + std::to_string(console) + ".log"),
                                                        static_cast<uint32_t>(31 * console)));
  // Rounds run while `running`; a station whose program was killed starts it again.
  std::atomic<bool> running{false}, stop{false};
  std::atomic<int> at_menu{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;
  std::vector<std::thread> threads;
  std::vector<std::atomic<pid_t>> killed_pid(kStations);
  for (int s = 0; s < kStations; ++s) {
    threads.emplace_back([&, s] {
      soak::Station& station = *stations[s];
      std::string failed = station.start_at_main_menu();
      while (failed.empty() && !stop) {
        ++at_menu;
        while (!running && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --at_menu;
        if (stop) break;
        const soak::Workload& workload = soak::workloads()[station.random()() % soak::workloads().size()];
        const pid_t pid = station.moment().pid;
        station.set_round(workload.name);
        failed = workload.round(station);
        station.set_round("the main menu");
        if (!failed.empty() && killed_pid[s] == pid) {
          station.set_doing({});
          failed = station.start_at_main_menu();
        }
      }
      if (failed.empty()) failed = station.quit_from_main_menu();
      if (!failed.empty()) {
        std::lock_guard<std::mutex> hold(failures_lock);
        failures.push_back(failed);
      }
    });
  }
  const auto all_at_menu = [&](e2e::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (at_menu < kStations && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return at_menu == kStations;
  };
  const auto zpaycheck = [&] { return e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), "")); };

  EXPECT_TRUE(all_at_menu(soak::kScreenWait));
  std::set<std::string> known = problem_lines(zpaycheck());
  EXPECT_TRUE(known.empty()) << *known.begin();
  std::map<std::string, int> killed_while;
  for (int kill = 0; kill < kills && failures.empty(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    running = true;
    const int victim = static_cast<int>(random() % kStations);
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 2500));
    const soak::Station::Moment moment = stations[victim]->moment();
    killed_pid[victim] = moment.pid;
    EXPECT_EQ(::kill(moment.pid, SIGKILL), 0);
    ++killed_while[moment.round + (moment.doing.empty() ? "" : ", posting")];
    running = false;
    if (!all_at_menu(soak::kScreenWait)) {
      ADD_FAILURE() << "a station did not come back to its main menu after console " << victim + 1 << " was killed";
      break;
    }

    const std::set<std::string> lines = problem_lines(zpaycheck());
    e2e::PostingFiles files(install.root());
    for (const std::string& line : lines) {
      if (known.count(line) != 0) continue;
      const std::optional<NamedRecord> named = named_record(line);
      const std::string employee = named ? files.number_of(named->file, named->record) : "";
      const bool doing = std::find(moment.doing.begin(), moment.doing.end(), employee) != moment.doing.end();
      EXPECT_TRUE(doing) << "console " << victim + 1 << " was killed while posting " << moment.doing.size()
                         << " employees; zpaycheck: " << line;
    }
    known.insert(lines.begin(), lines.end());
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failed : failures) ADD_FAILURE() << failed;
  for (const auto& [what, count] : killed_while) std::printf("kills: %d in %s\n", count, what.empty() ? "the main menu" : what.c_str());
  std::printf("kills: zpaycheck lines left at the end: %zu\n", known.size());
}

}  // namespace
