// A settable stand-in for the DOS system services, for unit tests: version, host
// answers, machine name, environment, clock; exec and process end are recorded.
#pragma once

#include <map>
#include <optional>

#include "platform/dos_system.h"

namespace platform {

// Thrown by the fake's exit_process so that a test can see how the process would end.
struct FakeProcessEnd {
  int status;
};

// The exit status with which a call ends the process through the fake, or nullopt when
// it returns.
template <typename Call>
std::optional<int> exit_status_of(Call&& call) {
  try {
    call();
  } catch (const FakeProcessEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

class FakeDosSystem final : public DosSystem {
 public:
  DosVersion version{3, 30};
  HostAnswers answers{};
  std::string machine;
  std::map<std::string, std::string> environment;
  LocalTime clock{2026, 12, 22, 10, 30, 0};
  int exec_error = 2;                                // ENOENT: the fake never replaces the process
  std::vector<std::vector<std::string>> exec_calls;  // path first, then argv
  std::map<int, int> signal_state;                   // 0 default, 1 ignored, 2 routed
  SignalHandler routed_handler = nullptr;

  DosVersion dos_version() override { return version; }
  HostAnswers host_answers() override { return answers; }
  std::string machine_name() override { return machine; }
  std::optional<std::string> get_env(const char* name) override {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  int exec(const std::string& path, const std::vector<std::string>& argv) override {
    std::vector<std::string> call{path};
    call.insert(call.end(), argv.begin(), argv.end());
    exec_calls.push_back(call);
    return exec_error;
  }
  void signal_ignore(int n) override { signal_state[n] = 1; }
  void signal_route(int n, SignalHandler handler) override {
    signal_state[n] = 2;
    routed_handler = handler;
  }
  void signal_default(int n) override { signal_state[n] = 0; }
  LocalTime local_time() override { return clock; }
  int slept_ms = 0;  // how long the program would have paused
  void sleep_ms(int milliseconds) override { slept_ms += milliseconds; }
  [[noreturn]] void exit_process(int status) override { throw FakeProcessEnd{status}; }
};

// Installs a fake for the lifetime of the guard.
class ScopedFakeDos {
 public:
  ScopedFakeDos() { set_dos_system(&fake); }
  ~ScopedFakeDos() { set_dos_system(nullptr); }
  ScopedFakeDos(const ScopedFakeDos&) = delete;
  ScopedFakeDos& operator=(const ScopedFakeDos&) = delete;
  FakeDosSystem fake;
};

}  // namespace platform
