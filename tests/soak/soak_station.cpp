// One station of the soak (see soak_station.h).
#include "tests/soak/soak_station.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace soak {

// Starts, watches and kills the main program of one console. The driving thread must start the
// program before it uses the terminal, and then brackets each timed moment of a round with a kill
// point and its end. Another thread may meanwhile read what the round is doing, set an aim or kill
// the program, so one mutex guards the moment, the process descriptor, the aim and the timings.
// The waits for a screen return an empty string on success, otherwise a message with the screen in
// it.
Station::Station(const e2e::DialogsInstallation& install, int console, const std::filesystem::path& log_path,
                 uint32_t seed)
    : install_(install),
      console_(console),
      log_path_(log_path),
      log_(log_path, std::ios::app),
      random_(seed) {}

Station::~Station() {
  if (program_fd_ >= 0) ::close(program_fd_);
}

void Station::log(const std::string& line) {
  log_ << line << '\n';
  log_.flush();
}

void Station::set_doing(std::vector<std::string> employees) {
  std::lock_guard<std::mutex> hold(moment_lock_);
  moment_.doing = std::move(employees);
}

void Station::set_round(const char* name) {
  std::lock_guard<std::mutex> hold(moment_lock_);
  moment_.round = name;
}

Station::Moment Station::moment() const {
  std::lock_guard<std::mutex> hold(moment_lock_);
  return moment_;
}

// Takes the lock itself, so a caller must not hold it. It only sends the signal; waiting for the
// exit is left to the driving thread, as kill_point does.
Station::Moment Station::kill_program() {
  std::lock_guard<std::mutex> hold(moment_lock_);
  // The program may have ended (and been waited for) since its number was noted: the
  // signal goes through the process's own descriptor, never to a number reused since.
  if (program_fd_ >= 0) ::syscall(SYS_pidfd_send_signal, program_fd_, SIGKILL, nullptr, 0);
  return moment_;
}

void Station::aim_kill(const std::string& moment) {
  std::lock_guard<std::mutex> hold(moment_lock_);
  aim_ = moment;
  // Forgets the previous kill, so that a result seen from now on belongs to the new aim.
  made_.reset();
}

std::string Station::aimed_moment() const {
  std::lock_guard<std::mutex> hold(moment_lock_);
  return aim_;
}

bool Station::cancel_aim() {
  std::lock_guard<std::mutex> hold(moment_lock_);
  aim_.clear();
  return !made_.has_value();
}

std::optional<Station::AimedKill> Station::aimed_kill_made() const {
  std::lock_guard<std::mutex> hold(moment_lock_);
  return made_;
}

bool Station::kill_point(const std::string& moment,
                         const std::function<std::string(const e2e::Terminal&)>& landed_in) {
  // Read before the lock is taken, so that waiting for the lock does not shorten the measured
  // moment.
  const auto now = std::chrono::steady_clock::now();
  std::chrono::microseconds delay{0};
  {
    std::lock_guard<std::mutex> hold(moment_lock_);
    moment_started_[moment] = now;
    // The aimed kill waits until the moment has run whole once, for its length.
    const auto length = moment_length_.find(moment);
    // The aim stays set when this returns for want of a length, so a later pass can still make the
    // kill.
    if (aim_ != moment || length == moment_length_.end()) return false;
    // A length of 2500 microseconds gives a delay of 0 to 2499. A length of 0 would give the
    // invalid range 0 to -1, hence the minimum of 1.
    const int64_t within = std::max<int64_t>(1, length->second.count());
    delay = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, within - 1)(random_));
  }
  // The lock is free during the sleep: other threads can go on reading the moment, and
  // kill_program locks the same mutex, which is not recursive.
  std::this_thread::sleep_for(delay);
  AimedKill made{moment, "", delay, kill_program(), ""};
  // The screen is judged only after this wait, so that output the program wrote before it died is
  // counted.
  terminal_->wait_for_exit(kScreenWait);
  made.landed_in = landed_in(*terminal_);
  made.screen = terminal_->dump();
  std::lock_guard<std::mutex> hold(moment_lock_);
  // Clearing the aim and storing the kill under one hold keeps a reader from seeing neither.
  aim_.clear();
  made_ = made;
  return true;
}

void Station::moment_done(const std::string& moment) {
  std::lock_guard<std::mutex> hold(moment_lock_);
  const auto started = moment_started_.find(moment);
  if (started == moment_started_.end()) return;
  moment_length_[moment] = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started->second);
  // Each start is measured once. A start left by a round that failed is overwritten at the next
  // kill point.
  moment_started_.erase(started);
}

std::string Station::start_at_main_menu() {
  // The old terminal is gone before a new program starts on the same console.
  terminal_.reset();
  terminal_.emplace(install_.main_program(console_));
  {
    std::lock_guard<std::mutex> hold(moment_lock_);
    moment_ = {terminal_->pid(), {}, ""};
    // Without this each restart would leak a descriptor. If opening the new one fails, the
    // resulting -1 makes kill_program send nothing.
    if (program_fd_ >= 0) ::close(program_fd_);
    // Taken while the program cannot yet have been waited for: this thread alone waits.
    program_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, terminal_->pid(), 0));
  }
  return wait_for_prompt(e2e::kMainMenuPrompt, "the main menu");
}

std::string Station::quit_from_main_menu() {
  terminal_->type("Q\r");
  const std::optional<e2e::ExitStatus> end = terminal_->wait_for_exit(kScreenWait);
  // An empty result equals no status, so a program not seen to end fails just like one that ends
  // with another status.
  if (end != e2e::ExitStatus::exited(0)) return failure("the end of the suite with status 0");
  return "";
}

std::string Station::wait_for_prompt(const std::string& prompt, const std::string& what) {
  if (e2e::wait_for_text_at(*terminal_, 22, 0, prompt, kScreenWait)) return "";
  return failure(what);
}

std::string Station::wait_for_text(const std::string& text, const std::string& what) {
  if (terminal_->wait_for_text(text, kScreenWait)) return "";
  return failure(what);
}

std::string Station::failure(const std::string& what) {
  return "console " + std::to_string(console_) + ": waited for " + what + "\n" + terminal_->dump();
}

}  // namespace soak
