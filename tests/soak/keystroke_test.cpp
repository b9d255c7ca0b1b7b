// Keystroke fuzzing: random keys into every screen the suite shows a station (the main
// menu, station setup, the payroll menu and whatever program its numbers and program
// jumps reach): printable bytes, control bytes, function and cursor keys of the xterm
// and Linux-console encodings, fragments of escape sequences and long pastes, typed in
// bursts, none of which holds a key that reads as "Y". After every burst the station
// must answer as a station at rest does: it has not crashed (a station that quits ends
// with status 0 and is started again), and it does not spin (no more than a little
// processor time while it waits for keys). In the end the company's files are byte for
// byte what they were, since none of these screens may change them without the
// confirmation a program asks for, and zpaycheck finds them clean but for the work file
// an audit left for its next start. CI types 20,000 keys; ZPAY_KEYSTROKES=1000000 by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/e2e/dialogs_installation.h"
#include "tests/soak/key_bursts.h"

namespace {

// The processor time the process has used, in clock ticks (user and system).
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end_of_name = text.rfind(')');
  if (end_of_name == std::string::npos) return -1;
  std::istringstream fields(text.substr(end_of_name + 2));
  std::string field;
  long user = 0, system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::atol(field.c_str());
    if (index == 15) {
      system = std::atol(field.c_str());
      break;
    }
  }
  return user + system;
}

std::map<std::string, std::string> files_of(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// One burst of keys of every kind.
std::string burst(std::mt19937& random, size_t& keys) {
  static const e2e::Key named[] = {e2e::Key::Up,     e2e::Key::Down,   e2e::Key::Left,  e2e::Key::Right,
                                   e2e::Key::Home,   e2e::Key::End,    e2e::Key::PgUp,  e2e::Key::PgDn,
                                   e2e::Key::Insert, e2e::Key::Delete, e2e::Key::F1,    e2e::Key::F2,
                                   e2e::Key::F3,     e2e::Key::F4,     e2e::Key::F5,    e2e::Key::F6,
                                   e2e::Key::F7,     e2e::Key::F8,     e2e::Key::F9,    e2e::Key::F10,
                                   e2e::Key::Escape, e2e::Key::Tab,    e2e::Key::Enter, e2e::Key::Backspace,
                                   e2e::Key::CtrlC,  e2e::Key::CtrlZ};
  // The posting programs' screens are the program keystroke fuzz's, whose driver
  // answers their questions: here the numbers reach the audits and the menus.
  static const char* const answers[] = {"P\r", "S\r", "10\r", "11\r", "P00\r", "Q\r"};
  std::string bytes;
  const int count = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < count; ++i) {
    std::string piece;
    const auto kind = static_cast<unsigned>(random() % 100);
    if (kind < 35) {
      piece += static_cast<char>(' ' + random() % 95);
    } else if (kind < 45) {
      piece += static_cast<char>(random() % 32);
    } else if (kind < 47) {
      piece += static_cast<char>(0x7F + random() % 129);
    } else if (kind < 75) {
      const e2e::Encoding encoding = random() % 2 ? e2e::Encoding::Xterm : e2e::Encoding::LinuxConsole;
      piece += e2e::key_bytes(named[random() % (sizeof named / sizeof named[0])], encoding);
    } else if (kind < 85) {
      // The start of an escape sequence that never ends.
      const std::string sequence = e2e::key_bytes(named[random() % 20], e2e::Encoding::Xterm);
      piece += sequence.substr(0, 1 + random() % sequence.size());
    } else if (kind < 98) {
      piece += answers[random() % (sizeof answers / sizeof answers[0])];
    } else {
      // A long paste, of every printable character but the yes.
      const size_t length = 200 + random() % 2000;
      while (piece.size() < length) {
        const char c = static_cast<char>(' ' + random() % 95);
        if (c != 'Y' && c != 'y') piece += c;
      }
    }
    // No key of a burst reads as "Y", whatever bytes make it (a piece can join the
    // one before it into an Alt key): a question that random keys reach is never
    // answered yes.
    if (!soak::census_of(bytes + piece).yes) bytes += piece;
  }
  keys += bytes.size();
  return bytes;
}

TEST(KeystrokeFuzz, EveryScreenTakesRandomKeysWithoutCrashingSpinningOrChangingTheFiles) {
  const char* setting = std::getenv("ZPAY_KEYSTROKES");
  const size_t wanted =
      setting != nullptr && std::atol(setting) > 0 ? static_cast<size_t>(std::atol(setting)) : 20000;
  e2e::DialogsInstallation install{{1}};
  ASSERT_EQ(install.error(), "");
  const std::filesystem::path data = install.root() / "DATA";
  const std::map<std::string, std::string> before = files_of(data);
  ASSERT_FALSE(before.empty());

  std::mt19937 random(20261222);
  size_t keys = 0;
  int starts = 0;
  int bursts = 0;
  std::map<std::string, int> screens;  // the header of each screen a burst ended on
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  while (keys < wanted) {
    e2e::Terminal station(install.main_program(1));
    ++starts;
    ASSERT_TRUE(e2e::wait_for_text_at(station, 22, 0, e2e::kMainMenuPrompt)) << station.dump();
    while (keys < wanted) {
      const std::string typed = burst(random, keys);
      station.type(typed);
      station.wait_for_quiet(std::chrono::milliseconds(60), std::chrono::milliseconds(20000));
      ++bursts;
      if (const std::optional<e2e::ExitStatus> end = station.wait_for_exit(std::chrono::milliseconds(0))) {
        ASSERT_EQ(*end, e2e::ExitStatus::exited(0))
            << "after keys " << ::testing::PrintToString(typed) << "\n"
            << station.dump();
        break;
      }
      // At rest, a station waits for its next key without using the processor.
      const long ticks = cpu_ticks(station.pid());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const long used = cpu_ticks(station.pid()) - ticks;
      ASSERT_LT(used * 1000 / ticks_per_second, 60)
          << "the station spins after keys " << ::testing::PrintToString(typed) << "\n"
          << station.dump();
      ++screens[station.row(0).substr(0, 60)];
    }
  }
  std::printf("keystroke fuzz: %zu keys in %d bursts, %d starts of the suite\n", keys, bursts, starts);
  for (const auto& [header, count] : screens)
    std::printf("  %5d bursts ended on: %s\n", count, header.c_str());
  EXPECT_EQ(files_of(data), before) << "a data file changed";
  // An audit left before it printed keeps its work file for console 1's next start,
  // which zpaycheck names with the console: the only problem allowed.
  e2e::CommandResult check = e2e::run_command(install.station(0, e2e::bin_path("zpaycheck"), ""));
  std::string other_lines;
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("zpaycheck:", 0) != 0 && line.find(" console 01: ") == std::string::npos)
      other_lines += line + "\n";
  EXPECT_TRUE(check.status == e2e::ExitStatus::exited(0) ||
              (check.status == e2e::ExitStatus::exited(1) && other_lines.empty()))
      << check.out << check.err;
}

}  // namespace
