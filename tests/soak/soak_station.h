// One station of the soak: a console of the installation running the suite's main
// program on its own pseudo-terminal, with a random source of its own and a log of
// what it committed (one line per action that reached the files, flushed at once, so
// that a station killed at any moment has logged exactly what it finished). The
// station is driven by one thread; stations never share anything but the files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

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

  // Kills the program (SIGKILL) and returns the moment it was killed in, taken under
  // the same hold as set_doing, so that what it was doing cannot change in between.
  Moment kill_program();

  // A kill aimed at one moment of the rounds (e.g. "autopost posting"), set by the
  // thread that kills: the round that reaches the moment next calls kill_point, which
  // (once the moment has run whole at this station, so that its length is known)
  // waits a delay drawn within how long the moment lasted the last time it ran whole,
  // kills the program, reads its last output and tells by the screen which moment the
  // kill landed in (`landed_in` of the screen the program left: "" when none, e.g. the
  // program had not yet read the key that starts it, or had already ended it). Every
  // round passing a kill point notes the moment's start there, and calls moment_done
  // where it sees the moment end, for its duration.
  void aim_kill(const std::string& moment);
  // The moment aimed at ("" none), for the round to choose its workload.
  std::string aimed_moment() const;
  // Clears an aim not reached; false when the kill has already been made.
  bool cancel_aim();
  // True when the program was killed here (the round then ends with a failure).
  bool kill_point(const std::string& moment,
                  const std::function<std::string(const e2e::Terminal&)>& landed_in);
  void moment_done(const std::string& moment);
  struct AimedKill {
    std::string moment;
    std::string landed_in;
    std::chrono::microseconds delay{0};
    Moment killed_in;
    std::string screen;  // the screen the program left
  };
  // The last kill made at a kill point (its moment "" until one is made).
  std::optional<AimedKill> aimed_kill_made() const;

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
  // A process file descriptor of the program: a signal sent through it reaches that
  // process or none, even once it has ended and its number was given to another.
  int program_fd_ = -1;
  // The aimed kill: what is aimed at, what was made, and how long each moment lasted
  // (from its kill point to its end) the last time it ran whole.
  std::string aim_;
  std::optional<AimedKill> made_;
  std::map<std::string, std::chrono::steady_clock::time_point> moment_started_;
  std::map<std::string, std::chrono::microseconds> moment_length_;
};

}  // namespace soak
