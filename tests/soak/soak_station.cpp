// One station of the soak (see soak_station.h).
#include "tests/soak/soak_station.h"

namespace soak {

// Drives one console's terminal by typing and by waiting for the screen; each step returns an
// empty string or a failure text with the screen in it. start_at_main_menu must come first, since
// the other steps use the terminal it creates. The mutex guards only the moment, which another
// thread may copy; the terminal, the log and the random source belong to the driving thread.
Station::Station(const e2e::DialogsInstallation& install, int console, const std::filesystem::path& log_path,
                 uint32_t seed)
    : install_(install), console_(console), log_path_(log_path), log_(log_path, std::ios::app), random_(seed) {}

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

std::string Station::start_at_main_menu() {
  terminal_.reset();
  terminal_.emplace(install_.main_program(console_));
  {
    // All three values change under one lock, so a reader never pairs the new process with the
    // employees of the old one.
    std::lock_guard<std::mutex> hold(moment_lock_);
    moment_ = {terminal_->pid(), {}, ""};
  }
  return wait_for_prompt(e2e::kMainMenuPrompt, "the main menu");
}

std::string Station::quit_from_main_menu() {
  terminal_->type("Q\r");
  const std::optional<e2e::ExitStatus> end = terminal_->wait_for_exit(kScreenWait);
  // A wait that timed out holds no status and so compares unequal, failing like a wrong exit
  // status.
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
