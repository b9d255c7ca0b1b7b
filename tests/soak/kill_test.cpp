// Kills: a station killed (SIGKILL) at a random moment of station setup, the writing of
// the configuration file at its end included (the only time it holds the file
// exclusively), leaves no lock and no torn file behind: the station in setup beside it
// finishes its own setup, the file keeps its size, and the company's files stay clean.
// CI kills 10 times; ZPAY_KILLS=100 by hand. The same for a station killed in any of
// the payroll programs (15 kills in CI, ZPAY_PROGRAM_KILLS=100 by hand).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
    ASSERT_EQ(std::filesystem::file_size(configuration), configuration_size)
        << "after " << fields << " fields";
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

// What a problem line of zpaycheck names as whose it is: the employee of a posting
// finding ('ZPAY0114.DAT record 12 field 6, employee "001005": ...') or the console of
// a station's file ("ZPAY02WK.DAT console 02: ..."); neither for any other line.
struct Whose {
  std::string employee;  // as zpaycheck quotes it
  int console = -1;
};
Whose whose(const std::string& line) {
  Whose out;
  const size_t colon = line.find(": ");
  const std::string where = line.substr(0, colon);
  if (const size_t at = where.find(", employee \""); at != std::string::npos && where.back() == '"')
    out.employee = where.substr(at + 12, where.size() - at - 13);
  int console = 0;
  char file[32];
  if (std::sscanf(where.c_str(), "%31s console %2d", file, &console) == 2) out.console = console;
  return out;
}

// A record file's header count against the records in use ("ZPAY0114.DAT header:
// records in use 322 but 323 are in use"). A station killed while it adds a record,
// after the record and before the header is written, leaves the count one short; the
// line's figures then change with every record another station adds, so it is known
// by its words alone.
std::string count_line_words(const std::string& line) {
  if (line.find(" header: records in use ") == std::string::npos &&
      line.find(" header: highest record in use ") == std::string::npos)
    return "";
  std::string words;
  for (const char c : line)
    if (!std::isdigit(static_cast<unsigned char>(c))) words += c;
  return words;
}

// A count of the header one short of the records: those in use, or the highest.
bool count_is_one_short(const std::string& line) {
  long counted = 0, on_disk = 0;
  size_t at = line.find("highest record in use ");
  if (at != std::string::npos)
    return std::sscanf(line.c_str() + at, "highest record in use %ld but it is %ld", &counted, &on_disk) ==
               2 &&
           on_disk == counted + 1;
  at = line.find("records in use ");
  return at != std::string::npos &&
         std::sscanf(line.c_str() + at, "records in use %ld but %ld are in use", &counted, &on_disk) == 2 &&
         on_disk == counted + 1;
}

std::set<std::string> problem_lines(const e2e::CommandResult& check) {
  std::set<std::string> out;
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("zpaycheck:", 0) != 0) out.insert(line);
  return out;
}

// A file of the directory on which some process holds a record lock (or the sharing
// lock of an open): "" when none does.
std::string locked_file(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    if (held) return entry.path().filename().string();
  }
  return "";
}

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Stations loop over every program's workload (autopost, pay lines, the audits with
// their sort) while one of them, at random, is killed. Four kills in five are aimed at
// a moment (an autopost run posting its range, a pay line being posted, an audit's
// sort, an audit printing): the victim's next round is one that passes it, and the
// kill comes after a delay drawn within how long the moment lasted the last time;
// the screen the program left tells where the kill landed. Each moment must be hit:
// once in CI's 15 kills, three times in a run of 50 or more (a moment still short of
// its hits after that gets further kills aimed at it). The fifth is at a random
// time, wherever the station is. The others go on: each comes back to its main menu
// within the screen wait after the kill (every screen wait of a round is at most that
// long, so a lock the killed station kept would fail them), and then no file of the
// data directory is locked by anyone. zpaycheck may then report nothing new but
// what the killed station was in the middle of, by its own naming: the employees it
// was posting, or its console's audit and sort files.
TEST(Kills, AStationKilledInAnyProgramLeavesAtMostWhatItWasInTheMiddleOf) {
  const char* setting = std::getenv("ZPAY_PROGRAM_KILLS");
  const int kills = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 15;
  const auto started = Clock::now();
  constexpr int kStations = 3;
  e2e::DialogsInstallation install{{1, 2, 3}};
  ASSERT_EQ(install.error(), "");
  std::mt19937 random(2024);

  std::vector<std::unique_ptr<soak::Station>> stations;
  for (int console = 1; console <= kStations; ++console)
    stations.push_back(std::make_unique<soak::Station>(
        install, console, install.root() / ("kill" + std::to_string(console) + ".log"),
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
        const std::string aimed = station.aimed_moment();
        const soak::Workload& workload =
            aimed.empty() ? soak::workloads()[station.random()() % soak::workloads().size()]
                          : soak::workload_through(aimed, station.random());
        const pid_t pid = station.moment().pid;
        station.set_round(workload.name);
        failed = workload.round(station);
        station.set_round("the main menu");
        if (!failed.empty() && (killed_pid[s] == pid || failed == soak::kKilledAtKillPoint)) {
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
    const auto deadline = Clock::now() + within;
    while (at_menu < kStations && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return at_menu == kStations;
  };
  const auto zpaycheck = [&] { return e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), "")); };

  EXPECT_TRUE(all_at_menu(soak::kScreenWait));
  std::set<std::string> known = problem_lines(zpaycheck());
  EXPECT_TRUE(known.empty()) << *known.begin();
  const char* const kMoments[] = {soak::kAutopostPosting, soak::kPayLinePosting, soak::kSort,
                                  soak::kAuditPrinting};
  std::map<std::string, int> killed_in;  // where each kill landed
  std::map<std::string, int> aimed_at;
  std::vector<std::string> left;           // what zpaycheck reported new after each kill
  std::set<std::string> posted_by_killed;  // the employees killed stations were posting
  double longest_return = 0;               // seconds from a kill to every station at its menu
  int next_moment = 0, misses = 0, kills_made = 0, counts_one_short = 0;
  // Each moment aimed at is hit: at least once in a short run, three times in a long.
  const int wanted = kills >= 50 ? 3 : 1;
  const auto moment_short_of_hits = [&]() -> const char* {
    for (const char* moment : kMoments)
      if (killed_in[moment] < wanted) return moment;
    return nullptr;
  };
  // On a loaded machine an aimed kill lands outside its moment more often: past the
  // number of kills asked for, the kills go on, aimed only at a moment still short of
  // its hits, up to three times as many kills again.
  for (int kill = 0;
       (kill < kills || (moment_short_of_hits() != nullptr && kill < 4 * kills)) && failures.empty();
       ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    ++kills_made;
    const int victim = static_cast<int>(random() % kStations);
    soak::Station& station = *stations[victim];
    // The aim moves on to the next moment once a kill landed in it, or after three
    // kills aimed at it landed outside it.
    const std::string aim = kill >= kills   ? moment_short_of_hits()
                            : kill % 5 == 4 ? ""
                                            : kMoments[next_moment % 4];
    if (!aim.empty()) station.aim_kill(aim);
    running = true;
    soak::Station::Moment moment;
    std::string where;
    if (aim.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 2500));
      killed_pid[victim] = station.moment().pid;
      moment = station.kill_program();
      where = "at random, " + (moment.round.empty() ? std::string("the main menu") : moment.round) +
              (moment.doing.empty() ? "" : ", posting");
    } else {
      ++aimed_at[aim];
      // The rounds that pass the moment may not reach it (an employee held elsewhere,
      // an audit without lines): the aim stands for a while.
      const auto deadline = Clock::now() + std::chrono::seconds(120);
      std::optional<soak::Station::AimedKill> made;
      while (!(made = station.aimed_kill_made()) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!made && station.cancel_aim()) {
        running = false;
        ADD_FAILURE() << "console " << victim + 1 << " never reached the moment " << aim;
        break;
      }
      made = station.aimed_kill_made();
      moment = made->killed_in;
      where = made->landed_in.empty() ? "aimed at " + aim + ", landed outside it" : made->landed_in;
      misses = made->landed_in.empty() ? misses + 1 : 0;
      if (misses == 0 || misses == 3) {
        ++next_moment;
        misses = 0;
      }
    }
    const auto killed_at = Clock::now();
    ++killed_in[where];
    running = false;
    if (!all_at_menu(soak::kScreenWait)) {
      ADD_FAILURE() << "a station did not come back to its main menu after console " << victim + 1
                    << " was killed";
      break;
    }
    longest_return = std::max(longest_return, seconds_since(killed_at));
    EXPECT_EQ(locked_file(install.root() / "DATA"), "")
        << "locked after console " << victim + 1 << " was killed";

    posted_by_killed.insert(moment.doing.begin(), moment.doing.end());
    const std::set<std::string> lines = problem_lines(zpaycheck());
    for (const std::string& line : lines) {
      const std::string words = count_line_words(line);
      if (known.count(line) != 0 || (!words.empty() && known.count(words) != 0)) continue;
      left.push_back("kill " + std::to_string(kill + 1) + " (" + where + "): " + line);
      const Whose named = whose(line);
      // A record a killed add wrote but did not count lies past the highest record in
      // use until another station's add moves the highest beyond it: it may show after
      // a later kill, naming an employee a station killed earlier was posting.
      const bool doing = !named.employee.empty() && (std::find(moment.doing.begin(), moment.doing.end(),
                                                               named.employee) != moment.doing.end() ||
                                                     posted_by_killed.count(named.employee) != 0);
      const bool own_file = named.console == victim + 1;
      // zpaycheck cannot tell whose a count is: one short is the killed station's add
      // when it was posting.
      const bool own_add = !words.empty() && !moment.doing.empty() &&
                           line.find(" but ") != std::string::npos && count_is_one_short(line);
      if (own_add) ++counts_one_short;
      EXPECT_TRUE(doing || own_file || own_add)
          << "console " << victim + 1 << " was killed (" << where << ") while posting " << moment.doing.size()
          << " employees; zpaycheck: " << line;
      if (!words.empty()) known.insert(words);
    }
    known.insert(lines.begin(), lines.end());
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failed : failures) ADD_FAILURE() << failed;
  // Every station has quit. What a kill left half done is in its journal, and the only
  // repair left to make is taking those journals back: then no orphan, no count one
  // short and no unfinished change stands, only the consoles' own audit and sort files.
  const e2e::CommandResult repaired =
      e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), "--repair"));
  EXPECT_NE(repaired.status, e2e::ExitStatus::exited(2)) << repaired.out << repaired.err;
  int taken_back = 0;
  std::istringstream repair_lines(repaired.out);
  for (std::string line; std::getline(repair_lines, line);) {
    const std::string kRepaired = "zpaycheck: repaired: ";
    if (line.rfind(kRepaired, 0) != 0) continue;
    const bool rollback = line.rfind(kRepaired + "Unfinished change of station ", 0) == 0 &&
                          line.find(" taken back: ") != std::string::npos;
    EXPECT_TRUE(rollback) << "a repair beyond the journals: " << line;
    if (rollback) ++taken_back;
  }
  for (const std::string& line : problem_lines(zpaycheck())) {
    EXPECT_TRUE(whose(line).console > 0 && line.find("unfinished change") == std::string::npos)
        << "left after the journals were taken back: " << line;
  }
  std::printf("kills: %d journals taken back once every station had quit\n", taken_back);
  for (const char* moment : kMoments)
    EXPECT_GE(killed_in[moment], wanted)
        << "kills that landed " << moment << " of " << aimed_at[moment] << " aimed at it";
  std::printf("kills: %d in %.0f seconds; every station back at its menu at most %.2f s after a kill\n",
              kills_made, seconds_since(started), longest_return);
  std::printf("kills: %d left a record file's count one short\n", counts_one_short);
  for (const auto& [what, count] : killed_in) std::printf("kills: %d %s\n", count, what.c_str());
  for (const std::string& line : left) std::printf("kills: left by %s\n", line.c_str());
  std::printf("kills: zpaycheck lines left at the end: %zu\n", known.size());
}

}  // namespace

namespace {

// Every employee's postings as text, without record numbers: each header with its
// totals and each line of its chains with what it carries. Two installations that
// posted the same give the same text, whichever free records their lines took.
std::string postings_text(const std::filesystem::path& root) {
  e2e::PostingFiles files(root);
  std::ostringstream out;
  for (const auto& [number, name] : files.employees()) {
    for (const e2e::HeaderSeen& h : files.headers(number)) {
      out << number << " " << h.date << " " << h.source << " " << h.closed << " " << h.weeks << " "
          << h.work_days << " " << h.regular << " " << h.overtime << " " << h.premium << " " << h.gross << " "
          << h.net << " " << h.tips << "\n";
      for (const auto* chain : {&h.pay, &h.deductions})
        for (const e2e::LineSeen& l : *chain)
          out << "  " << l.kind << " " << l.code << " " << l.date << " " << l.hours << " " << l.rate << " "
              << l.units << " " << l.unit_rate << " " << l.amount1 << " " << l.amount2 << " " << l.rule << " "
              << l.department << " " << l.union_number << "\n";
    }
  }
  return out.str();
}

int setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

}  // namespace

// Timed kills of an automatic posting run with daily lines for every pay type: the
// station is killed (SIGKILL) at a random moment of the run, started again and set to
// the same run, and killed again; after the last kill the run goes to its end. Every
// employee is then posted exactly as one uninterrupted run on a copy of the same demo
// posts it, and zpaycheck is clean. CI: 3 kills over 300 employees;
// ZPAY_AUTOPOST_KILLS=100 ZPAY_AUTOPOST_EMPLOYEES=3000 by hand.
TEST(Kills, TimedKillsOfAnAutopostRunLeaveEveryEmployeePostedAsOneRunPostsIt) {
  const int kills = setting("ZPAY_AUTOPOST_KILLS", 3);
  const std::string employees = std::to_string(setting("ZPAY_AUTOPOST_EMPLOYEES", 300));
  const e2e::AutopostChoice choice{.from = "", .to = "", .post = "YYYY", .daily = "YYYY"};
  e2e::DialogsInstallation reference{{1}, {"--employees", employees}};
  e2e::DialogsInstallation killed{{1}, {"--employees", employees}};
  ASSERT_EQ(reference.error(), "");
  ASSERT_EQ(killed.error(), "");

  // The uninterrupted run, timed: the kills fall inside its length.
  const auto started = std::chrono::steady_clock::now();
  {
    e2e::Terminal station(reference.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(e2e::run_autopost(station, choice)) << station.dump();
  }
  const auto run_length =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::string expected = postings_text(reference.root());
  ASSERT_FALSE(expected.empty());

  std::mt19937 random(2222);
  int landed_in_run = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    e2e::Terminal station(killed.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(e2e::start_autopost(station, choice)) << station.dump();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (run_length.count() + 1)));
    station.pump();
    landed_in_run += !station.find_text(e2e::kRunEndPrompt).has_value();
    ASSERT_TRUE(station.send_signal(SIGKILL));
    station.wait_for_exit();
  }
  {
    e2e::Terminal station(killed.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(e2e::run_autopost(station, choice)) << station.dump();
  }
  std::printf("autopost kills: %d of %d employees' run (%lld ms uninterrupted), %d landed inside the run\n",
              kills, std::atoi(employees.c_str()), static_cast<long long>(run_length.count()), landed_in_run);
  const std::string posted = postings_text(killed.root());
  EXPECT_TRUE(posted == expected) << "the killed and restarted runs posted otherwise than one run";
  const e2e::CommandResult check = e2e::run_command(killed.station(0, e2e::bin_path("zpaycheck"), ""));
  EXPECT_EQ(check.status, e2e::ExitStatus::exited(0)) << check.out << check.err;
}
