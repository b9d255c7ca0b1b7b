// Keystroke fuzzing inside the payroll programs: the audits (their selections, the
// device choice, the printing), Autopost Payroll (its selection screen and the run's
// question) and Post Payroll (the posting date, the employee, the posting's fields, the
// pay and deduction lines). Each station works on an installation of its own whose
// company has a posting for every employee (an autopost run, confirmed, before the
// keys). The driver takes the program to one screen after another with known keys
// (program_screens.h), then types random bursts there (key_bursts.h), each checked
// before it is sent so that it cannot commit anything by itself; after each burst the
// screen comes to rest and the driver answers every question that would commit, always
// without committing a record. A station that leaves its program is started again.
//
// A station fails when it ends other than with status 0 (a signal, a sanitizer), when
// a sanitizer reports in its output, when it draws for 20 seconds without rest, or when
// it neither draws nor waits for keys for 10 seconds (a hang). In the end the company's
// data files are byte for byte what they were, but for the fields Post Payroll writes
// without asking (unasked_changes.h), and zpaycheck finds them clean.
//
//   ZPAY_PROGRAM_KEYSTROKES     keys in all (CI: 4000, at least one visit of every screen)
//   ZPAY_PROGRAM_KEYSTROKE_SEED the seed (printed; station n uses seed + n)
//   ZPAY_PROGRAM_KEYSTROKE_STATIONS  stations side by side, each on its own installation
//
// By hand: ZPAY_PROGRAM_KEYSTROKES=1000000 ZPAY_PROGRAM_KEYSTROKE_STATIONS=6
//   build/tests/soak_tests --gtest_filter='ProgramKeystrokeFuzz.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/posting_files.h"
#include "tests/soak/unasked_changes.h"
#include "tests/soak/key_bursts.h"
#include "tests/soak/program_screens.h"

namespace soak {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kRestless{20000};  // drawing for this long without rest is a fault
constexpr milliseconds kHang{10000};      // neither drawing nor reading keys: a hang
// Bursts on a screen before the driver goes on to the next one: a few in the short
// run, so that it visits every screen, more in a long one.
int bursts_per_visit(size_t quota) {
  return static_cast<int>(std::clamp<size_t>(quota / 2000, 6, 24));
}

size_t setting(const char* name, size_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atol(value) > 0 ? static_cast<size_t>(std::atol(value)) : otherwise;
}

using Files = std::map<std::string, std::string>;

// Every file of the directories, by path below the installation, but those that the
// payroll programs' screens write on purpose: the station record (station setup,
// reached through the exit line's menus) and the printer files.
Files files_of(const std::filesystem::path& root) {
  Files files;
  for (const char* directory : {"DATA", "USER"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / directory)) {
      const std::string name = entry.path().filename().string();
      if (name == "UTCONFIG.DAT" || name.find(".PRN") != std::string::npos) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[std::string(directory) + "/" + name] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

std::vector<std::string> differences(const Files& before, const Files& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end())
      changed.push_back(name + " is new");
    else if (was->second != bytes)
      changed.push_back(name + " changed");
  }
  for (const auto& [name, bytes] : before)
    if (after.count(name) == 0) changed.push_back(name + " is gone");
  return changed;
}

// The station waits in a read or a poll of its terminal (or of anything: it is not
// running nor blocked elsewhere).
bool waits_for_keys(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string call;
  if (!(in >> call) || call == "running") return false;
  static const std::set<std::string> waits = {"0", "7", "23", "270",
                                              "271"};  // read, poll, select, pselect6, ppoll
  return waits.count(call) != 0;
}

// Everything the stations did, for the figures.
struct Figures {
  size_t keys = 0, pasted = 0, bursts = 0;
  int starts = 0, quits = 0, terminated = 0, left_program = 0;
  std::map<std::string, int> screens;  // where bursts ended
  std::map<std::string, int> reached;  // "program: screen" of the paths reached
  std::map<std::string, int> missed;   // paths the driver could not follow
  Answers answers;
  void add(const Figures& other) {
    keys += other.keys, pasted += other.pasted, bursts += other.bursts;
    starts += other.starts, quits += other.quits, terminated += other.terminated,
        left_program += other.left_program;
    for (const auto& [k, v] : other.screens) screens[k] += v;
    for (const auto& [k, v] : other.reached) reached[k] += v;
    for (const auto& [k, v] : other.missed) missed[k] += v;
    answers.questions_no += other.answers.questions_no, answers.audits_yes += other.answers.audits_yes;
    answers.lines_refused += other.answers.lines_refused, answers.windows += other.answers.windows;
    answers.sure_on += other.answers.sure_on;
  }
};

// The framework's storage state belongs to the whole test process.
std::mutex storage_lock;

class FuzzStation {
 public:
  FuzzStation(int console, uint32_t seed) : console_(console), random_(seed), install_({console}) {}

  // The installation with its postings, and what its files hold: "" or the failure.
  std::string prepare() {
    if (!install_.error().empty()) return install_.error();
    {
      e2e::Terminal station(install_.station(console_, "ZPAY0302.EXE", "ZPAY1302.OVR"));
      e2e::AutopostChoice everyone{.from = "", .to = "", .post = "YYYY", .daily = "NNNN", .date = "12.22.26"};
      if (!e2e::run_autopost(station, everyone))
        return "the autopost run of the installation\n" + station.dump();
    }
    before_ = files_of(install_.root());
    std::lock_guard<std::mutex> hold(storage_lock);
    unasked_.emplace(install_.root());
    return unasked_->error();
  }

  // Keys until `quota` are typed and each path of `paths` was visited once.
  void run(size_t quota, const std::vector<size_t>& paths) {
    std::set<size_t> visited;
    bursts_per_visit_ = bursts_per_visit(quota);
    size_t reported = 0;
    for (size_t visit = 0; failure_.empty() && (figures_.keys < quota || visited.size() < paths.size());
         ++visit) {
      const size_t path = paths[visit % paths.size()];
      visited.insert(path);
      this->visit(screen_paths()[path]);
      if (quota >= 50000 && figures_.keys >= reported + quota / 10) {
        reported = figures_.keys;
        std::printf("console %d: %zu keys\n", console_, reported);
        std::fflush(stdout);
      }
    }
    quit();
  }

  // After the run: the files compared and checked; "" or what is wrong.
  std::string check_files() {
    std::vector<std::string> put_back;
    {
      std::lock_guard<std::mutex> hold(storage_lock);
      put_back = unasked_->put_back(install_.root());
      if (!unasked_->error().empty()) return unasked_->error();
    }
    for (const std::string& field : put_back) ++unasked_changes_[field];
    std::string wrong;
    for (const std::string& change : differences(before_, files_of(install_.root()))) wrong += change + "\n";
    e2e::CommandResult check = e2e::run_command(install_.station(console_, e2e::bin_path("zpaycheck"), ""));
    // An audit left before it printed keeps its work file (and a sort left in the
    // middle its job and temporaries) for this console's next start, which zpaycheck
    // names with the console: not a record changed, and the only problem allowed.
    const std::string own =
        std::string(" console ") + (console_ < 10 ? "0" : "") + std::to_string(console_) + ": ";
    std::string other_lines;
    std::istringstream lines(check.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("zpaycheck:", 0) != 0 && line.find(own) == std::string::npos) other_lines += line + "\n";
    const bool only_own_files = check.status == e2e::ExitStatus::exited(1) && other_lines.empty();
    if (check.status != e2e::ExitStatus::exited(0) && !only_own_files)
      wrong += "zpaycheck: " + check.out + check.err;
    return wrong;
  }

  const std::string& failure() const { return failure_; }
  const Figures& figures() const { return figures_; }
  const std::map<std::string, int>& unasked_changes() const { return unasked_changes_; }

 private:
  void visit(const ScreenPath& path) {
    const std::string name = std::string(path.program) + ": " + path.screen;
    quit();
    terminal_.emplace(install_.station(console_, path.executable, path.overlay));
    ++figures_.starts;
    mark_ = 0;
    last_keys_.clear();
    if (!follow(path)) {
      ++figures_.missed[name];
      return;
    }
    ++figures_.reached[name];
    for (int burst = 0; burst < bursts_per_visit_ && failure_.empty(); ++burst) {
      if (!at_rest("the driver's answers")) return;
      if (!answer_confirmations(*terminal_, random_, figures_.answers)) {
        fail("the screen does not rest after an answer");
        return;
      }
      if (ended("the driver's answers")) return;
      const std::string program = program_on_screen(*terminal_);
      if (!program.empty() && program != path.program) {
        ++figures_.left_program;
        return;
      }
      const Burst keys = random_burst(random_, leaving_budget(program), answers_for(program));
      last_keys_ = keys.bytes;
      mark_ = terminal_->mark();
      terminal_->type(keys.bytes);
      figures_.keys += keys.keys;
      figures_.pasted += keys.pasted_keys;
      ++figures_.bursts;
      if (!at_rest("the keys")) return;
      if (ended("the keys")) return;
      ++figures_.screens[screen_name(*terminal_)];
    }
    if (failure_.empty() && !answer_confirmations(*terminal_, random_, figures_.answers))
      fail("the screen does not rest after an answer");
  }

  // The path's steps; false (and the screen noted) when a step's screen did not come.
  bool follow(const ScreenPath& path) {
    bool shown = reach_program_menu(*terminal_, path);
    for (size_t step = 0; shown && step < path.steps.size(); ++step) {
      const PathStep& to = path.steps[step];
      if (!to.keys.empty()) terminal_->type(to.keys);
      switch (to.wait) {
        case PathStep::Wait::Prompt:
          shown = e2e::wait_for_text_at(*terminal_, 22, 0, to.text, kRestless);
          break;
        case PathStep::Wait::Text:
          shown = terminal_->wait_for_text(to.text, kRestless);
          break;
        case PathStep::Wait::Cursor:
          shown = e2e::wait_for_cursor(*terminal_, to.at, kRestless);
          break;
        case PathStep::Wait::Quiet:
          shown = terminal_->wait_for_quiet(milliseconds(150), kRestless);
          break;
      }
    }
    if (!shown && std::getenv("ZPAY_PROGRAM_KEYSTROKE_VERBOSE") != nullptr)
      std::printf("console %d: %s: %s not reached\n%s\n", console_, path.program, path.screen,
                  terminal_->dump().c_str());
    return shown && at_rest("the path");
  }

  // The station at rest: quiet, and waiting for keys or ended. false after a failure.
  bool at_rest(const char* after) {
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!terminal_->wait_for_quiet(milliseconds(60), kRestless)) {
        fail(std::string("draws without rest after ") + after);
        return false;
      }
      if (terminal_->wait_for_exit(milliseconds(0)) || waits_for_keys(terminal_->pid()))
        return sanitizer_quiet();
      std::this_thread::sleep_for(milliseconds(20));
    }
    fail(std::string("neither draws nor reads keys after ") + after);
    return false;
  }

  bool sanitizer_quiet() {
    const std::string out = terminal_->bytes_since(mark_);
    if (out.find("Sanitizer") == std::string::npos && out.find("runtime error:") == std::string::npos)
      return true;
    fail("a sanitizer reports");
    return false;
  }

  // The station ended: with status 0 it is started again by the next visit.
  bool ended(const char* after) {
    const std::optional<e2e::ExitStatus> end = terminal_->wait_for_exit(milliseconds(0));
    if (!end) return false;
    if (*end != e2e::ExitStatus::exited(0))
      fail(std::string("ended with ") + ::testing::PrintToString(*end) + " after " + after);
    else
      ++figures_.quits;
    return true;
  }

  // Quits through the exit line (control-Z, Q) from whatever field or prompt waits;
  // a station that does not end so is terminated.
  void quit() {
    if (!terminal_) return;
    // F8 puts the cursor of a field back at its start, where control-Z works; a message
    // window takes the key and closes.
    const std::string restore = e2e::key_bytes(e2e::Key::F8, e2e::Encoding::Xterm);
    for (int tries = 0; tries < 4 && !terminal_->wait_for_exit(milliseconds(0)); ++tries) {
      terminal_->type(restore + "\x1a");
      terminal_->wait_for_quiet(milliseconds(60), milliseconds(3000));
      if (terminal_->row(23).rfind("Abort exit, Quit", 0) == 0) terminal_->type("Q");
      terminal_->wait_for_exit(milliseconds(1000));
    }
    if (!terminal_->wait_for_exit(milliseconds(0))) {
      ++figures_.terminated;
      terminal_->send_signal(SIGTERM);
      terminal_->wait_for_exit(milliseconds(5000));
    }
    terminal_.reset();
  }

  void fail(const std::string& what) {
    if (!failure_.empty()) return;
    failure_ = "console " + std::to_string(console_) + ": " + what + " " +
               ::testing::PrintToString(last_keys_) + "\n" + terminal_->bytes_since(mark_).substr(0, 4000) +
               "\n" + terminal_->dump();
  }

  int console_;
  std::mt19937 random_;
  e2e::DialogsInstallation install_;
  std::optional<e2e::Terminal> terminal_;
  Files before_;
  std::optional<UnaskedChanges> unasked_;
  Figures figures_;
  std::map<std::string, int> unasked_changes_;
  std::string last_keys_;
  size_t mark_ = 0;
  int bursts_per_visit_ = 6;
  std::string failure_;
};

TEST(ProgramKeystrokeFuzz, EveryScreenTakesRandomKeysWithoutCrashingHangingOrCommitting) {
  const size_t wanted = setting("ZPAY_PROGRAM_KEYSTROKES", 4000);
  const uint32_t seed = static_cast<uint32_t>(setting("ZPAY_PROGRAM_KEYSTROKE_SEED", 20261222));
  const int station_count =
      static_cast<int>(std::min<size_t>(setting("ZPAY_PROGRAM_KEYSTROKE_STATIONS", 2), 16));
  std::printf("program keystroke fuzz: seed %u, %zu keys, %d stations\n", seed, wanted, station_count);

  std::vector<std::unique_ptr<FuzzStation>> stations;
  for (int i = 0; i < station_count; ++i) stations.push_back(std::make_unique<FuzzStation>(i + 1, seed + i));
  {
    std::vector<std::thread> threads;
    std::vector<std::string> prepared(stations.size());
    for (size_t i = 0; i < stations.size(); ++i)
      threads.emplace_back([&, i] { prepared[i] = stations[i]->prepare(); });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failed : prepared) ASSERT_EQ(failed, "");
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (size_t i = 0; i < stations.size(); ++i) {
    threads.emplace_back([&, i] {
      // Station i visits every station_count-th path, from path i on.
      std::vector<size_t> paths;
      for (size_t p = i; p < screen_paths().size(); p += stations.size()) paths.push_back(p);
      if (paths.empty()) paths.push_back(i % screen_paths().size());
      stations[i]->run(wanted / stations.size(), paths);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Figures all;
  std::map<std::string, int> unasked;
  for (const auto& station : stations) {
    EXPECT_EQ(station->failure(), "");
    all.add(station->figures());
    EXPECT_EQ(station->check_files(), "") << "the files of console " << &station - &stations[0] + 1;
    for (const auto& [field, count] : station->unasked_changes()) unasked[field] += count;
  }
  std::printf(
      "program keystroke fuzz: %zu keys (%zu of them in pastes) in %zu bursts, %.0f s; %d starts, "
      "%d ended by the keys, %d left their program, %d terminated\n",
      all.keys, all.pasted, all.bursts, seconds, all.starts, all.quits, all.left_program, all.terminated);
  std::printf(
      "  the driver answered: %d questions no, %d audits yes, %d lines refused, %d windows closed, "
      "%d times confirmation turned on again\n",
      all.answers.questions_no, all.answers.audits_yes, all.answers.lines_refused, all.answers.windows,
      all.answers.sure_on);
  for (const auto& [path, count] : all.reached) std::printf("  %5d visits: %s\n", count, path.c_str());
  for (const auto& [path, count] : all.missed)
    std::printf("  %5d visits not reached: %s\n", count, path.c_str());
  for (const auto& [screen, count] : all.screens)
    std::printf("  %5d bursts ended on %s\n", count, screen.c_str());
  for (const auto& [field, count] : unasked)
    std::printf("  written without a question: %s (%d)\n", field.c_str(), count);
  // Every screen was reached at least once.
  for (const ScreenPath& path : screen_paths())
    EXPECT_GT(all.reached[std::string(path.program) + ": " + path.screen], 0)
        << path.program << ": " << path.screen;
}

}  // namespace
}  // namespace soak
