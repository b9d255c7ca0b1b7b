// Linux implementation of the DOS system services: no multi-user host answers, the
// version is that of a modern DOS (3.30), process replacement is execv.
#include "platform/dos_system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <time.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace platform {
namespace {

class LinuxDosSystem final : public DosSystem {
 public:
  DosVersion dos_version() override { return DosVersion{3, 30}; }
  HostAnswers host_answers() override { return HostAnswers{}; }
  std::string machine_name() override { return std::string(); }
  std::optional<std::string> get_env(const char* name) override {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
  int exec(const std::string& path, const std::vector<std::string>& argv) override {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The terminal is handed over in the state the next program expects to find it.
    terminal_restore();
    ::execv(path.c_str(), args.data());
    return errno;
  }
  void signal_ignore(int signal_number) override { std::signal(signal_number, SIG_IGN); }
  void signal_route(int signal_number, SignalHandler handler) override {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(signal_number, &action, nullptr);
  }
  void signal_default(int signal_number) override { std::signal(signal_number, SIG_DFL); }
  LocalTime local_time() override {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
  }
  void sleep_ms(int milliseconds) override {
    struct timespec pause {
      milliseconds / 1000, (milliseconds % 1000) * 1000000L
    };
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
  }
  [[noreturn]] void exit_process(int status) override {
    terminal_restore();
    std::fflush(nullptr);
    ::_exit(status);
  }
};

LinuxDosSystem linux_system;
DosSystem* current = &linux_system;

}  // namespace

DosSystem& dos() {
  return *current;
}
void set_dos_system(DosSystem* system) {
  current = system != nullptr ? system : &linux_system;
}
int last_errno() {
  return errno;
}

}  // namespace platform
