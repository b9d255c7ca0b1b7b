// One station of the soak: a console of the installation running the suite's main
// program on its own pseudo-terminal, with a random source of its own and a log of
// what it committed (one line per action that reached the files, flushed at once, so
// that a station killed at any moment has logged exactly what it finished). The
// station is driven by one thread; stations never share anything but the files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace soak {

// How long a station waits for a screen. Longer than any lock wait a station shows:
// another station holds a file exclusively for one screen of setup at most.
constexpr e2e::milliseconds kScreenWait{30000};
// How long a station waits for an audit to print (and sort) every posting line.
constexpr e2e::milliseconds kPrintWait{300000};

class Station {
 public:
  Station(const e2e::DialogsInstallation& install, int console, const std::filesystem::path& log_path,
          uint32_t seed);

  int console() const { return console_; }
  e2e::Terminal& terminal() { return *terminal_; }
  std::mt19937& random() { return random_; }
  const std::filesystem::path& log_path() const { return log_path_; }

  // One committed action.
  void log(const std::string& line);

  // The employees whose records the round is about to change (an autopost range, the
  // employee of a pay line), set before the confirmation and cleared once the round
  // has logged: what a kill at this moment may leave half done. Read by another
  // thread together with the process to kill (0 while none runs).
  void set_doing(std::vector<std::string> employees);
  // The workload whose round runs (for the figures of the kills).
  void set_round(const char* name);
  struct Moment {
    pid_t pid = 0;
    std::vector<std::string> doing;
    std::string round;
  };
  Moment moment() const;

  // Starts the main program (again, after the previous one ended or was killed) and
  // waits for its menu: "" or what the screen showed instead.
  std::string start_at_main_menu();
  // Quits the suite from the main menu: "" when it ended with status 0.
  std::string quit_from_main_menu();

  // Waits for the text on row 22 from column 0 (a menu's prompt): "" or the failure,
  // naming `what` and showing the screen.
  std::string wait_for_prompt(const std::string& prompt, const std::string& what);
  // The same for any text anywhere on the screen.
  std::string wait_for_text(const std::string& text, const std::string& what);
  // What a failure says: the station, what it waited for and the screen.
  std::string failure(const std::string& what);

 private:
  const e2e::DialogsInstallation& install_;
  int console_;
  std::filesystem::path log_path_;
  std::ofstream log_;
  std::mt19937 random_;
  std::optional<e2e::Terminal> terminal_;
  mutable std::mutex moment_lock_;
  Moment moment_;
};

}  // namespace soak
