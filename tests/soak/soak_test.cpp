// The soak: stations as real processes, each on its own console and pseudo-terminal,
// loop over the workloads of soak_workloads.h on one company for a while; afterwards
// zpaycheck finds the files clean and every station's record holds what its own log
// says it set last, and every line posted is accounted for by the logs of the stations
// (soak_accounting.h). CI runs 4 stations for 60 seconds; by hand,
//   ZPAY_SOAK_STATIONS=8 ZPAY_SOAK_SECONDS=600 build/tests/soak_tests
// runs the long soak.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/station_record.h"
#include "tests/soak/soak_accounting.h"
#include "tests/soak/soak_station.h"
#include "tests/soak/soak_workloads.h"

namespace soak {
namespace {

// Runs several stations at once against one installation and then checks the files against what
// the stations logged. The order matters: a first census before the threads start, then the
// rounds, and only after all threads have joined the logs, the second census, zpaycheck and the
// station records. Each thread owns its station and counts its rounds privately, and it touches
// the shared results once, under a lock, when it is done.
int setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  // An unset variable, "abc", "0" and "-3" all give the default, since atoi returns 0 for text
  // that is no number.
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Soak, StationsLoopOverTheWorkloadsAndTheFilesStayConsistent) {
  // Asking for 40 stations gives 31, on consoles 1 to 31.
  const int station_count = std::min(setting("ZPAY_SOAK_STATIONS", 4), 31);
  const auto duration = std::chrono::seconds(setting("ZPAY_SOAK_SECONDS", 60));
  std::vector<int> consoles;
  for (int console = 1; console <= station_count; ++console) consoles.push_back(console);
  e2e::DialogsInstallation install;
  ASSERT_EQ(install.error(), "");
  for (const int console : consoles)
    ASSERT_TRUE(install.add_station(console, "pc-colour")) << install.error();

  // Postings already in the files are counted here, so that they are not taken for the stations'
  // work.
  const PostingCensus before = take_census(install.root());

  std::mutex results_lock;
  std::vector<std::string> failures;
  std::map<std::string, int> rounds;
  // One deadline for all stations, looked at only between rounds: a round under way is finished,
  // so the run lasts somewhat longer than asked.
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::vector<std::thread> threads;
  for (const int console : consoles) {
    // The console is copied because the loop variable changes while the thread runs; what is
    // captured by reference outlives the join.
    threads.emplace_back([&, console] {
      // The seed depends on the console alone (7919 for console 1, 15838 for console 2), so a
      // station's random source starts the same in every run, though the timing between stations
      // differs.
      Station station(install, console, install.root() / ("soak" + std::to_string(console) + ".log"),
                      static_cast<uint32_t>(7919 * console));
      std::map<std::string, int> done;
      std::string failed = station.start_at_main_menu();
      // A failed round ends the station's loop, because the next round expects to start at the
      // main menu.
      while (failed.empty() && std::chrono::steady_clock::now() < deadline) {
        const Workload& workload = workloads()[station.random()() % workloads().size()];
        failed = workload.round(station);
        if (failed.empty()) ++done[workload.name];
      }
      if (failed.empty()) failed = station.quit_from_main_menu();
      std::lock_guard<std::mutex> hold(results_lock);
      if (!failed.empty()) failures.push_back(failed);
      for (const auto& [name, count] : done) rounds[name] += count;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failed : failures) ADD_FAILURE() << failed;
  for (const auto& [name, count] : rounds) std::printf("soak: %s: %d rounds\n", name.c_str(), count);
  // Indexing adds a zero for a workload that no station finished, so each one must complete at
  // least one round or the test fails.
  for (const Workload& workload : workloads()) EXPECT_GT(rounds[workload.name], 0) << workload.name;

  std::vector<std::filesystem::path> logs;
  for (const int console : consoles)
    logs.push_back(install.root() / ("soak" + std::to_string(console) + ".log"));
  const LoggedPostings logged = read_logs(logs);
  const PostingCensus after = take_census(install.root());
  int vacations = 0, headers = 0;
  for (const auto& [number, count] : logged.vacations) vacations += count;
  for (const auto& [key, count] : after.autopost_headers) headers += count;
  std::printf(
      "soak: %d vacation lines and %zu distinct autopost runs logged, %d audits printed; %d autopost "
      "headers\n",
      vacations, logged.autopost_runs.size(), logged.audits, headers);
  for (const std::string& difference : account(before, after, logged)) ADD_FAILURE() << difference;

  // Runs as console 0, which no station of the soak uses, once the others have ended.
  e2e::CommandResult check = e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), ""));
  EXPECT_EQ(check.status, e2e::ExitStatus::exited(0)) << check.out << check.err;
  for (const int console : consoles) {
    const std::string last_date =
        last_logged_date(read_text(install.root() / ("soak" + std::to_string(console) + ".log")));
    // A station that never completed a setup round has logged no date to compare.
    if (last_date.empty()) continue;
    // Only digits are compared, so "12/04/26" and "12.04.26" both become 120426.
    EXPECT_EQ(date_digits(install.station_record(console).substr(console::station::kDateOfDay, 9)),
              date_digits(last_date))
        << "console " << console;
  }
}

}  // namespace
}  // namespace soak
