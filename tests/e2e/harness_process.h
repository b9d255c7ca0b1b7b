// Child processes of end-to-end tests: their environment, their start (fork and
// exec with the standard descriptors chosen by the caller, optionally as the leader
// of a new session on a terminal), a faked clock, and waiting for their end with a
// timeout. Owns nothing after the call: the caller keeps the pid and reaps it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// How a child ended: its exit code, or the signal that killed it.
struct ExitStatus {
  bool signaled = false;
  int code = 0;  // the exit code, or the signal number when signaled

  static ExitStatus exited(int exit_code) { return {false, exit_code}; }
  static ExitStatus killed_by(int signal_number) { return {true, signal_number}; }
  static ExitStatus from_wait_status(int wait_status);
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// One change to the inherited environment: set the name to the value, or remove
// the name when there is no value.
struct EnvVar {
  std::string name{};
  std::optional<std::string> value{};
};

// What to start, and where. Every member has an initializer, so that a designated
// initializer may leave any of them out.
struct ProcessSpec {
  std::vector<std::string> argv{};  // argv[0] is the path of the executable
  std::vector<EnvVar> env{};        // applied in order over this process's environment
  std::string working_dir{};        // empty: this process's directory
  // When set ("2026-12-22 10:00:00", local time), the child and every program it
  // execs see a clock that started at that moment. The clock is libfaketime's, put
  // in by preloading, as /usr/bin/faketime does; /usr/bin/faketime itself is not
  // used because it forks, so the pid would not be the program's, signals would not
  // reach it and a death by signal would read as exit status 1.
  std::string fake_time{};
};

// The descriptors the child gets as 0, 1 and 2; with a terminal, the child leads a
// new session whose controlling terminal is the terminal on stdin_fd.
struct ChildFds {
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  bool controlling_terminal = false;
};

// The environment the child gets: this process's, changed by spec.env (and by the
// fake clock).
std::vector<std::string> child_environment(const ProcessSpec& spec);

// Starts the child. Throws std::runtime_error when the executable cannot be started
// (the reason comes back from the child before exec).
pid_t start_process(const ProcessSpec& spec, const ChildFds& fds);

// Reaps the child if it has ended, else waits up to timeout; nullopt while it runs.
std::optional<ExitStatus> wait_process(pid_t pid, milliseconds timeout);

// Kills the child's process group and the child, and reaps it.
ExitStatus kill_process(pid_t pid);

}  // namespace e2e
