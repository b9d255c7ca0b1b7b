// Starting, faking the clock of, waiting for and killing test children (see
// harness_process.h).
#include "tests/e2e/harness_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

// Builds a child's environment, forks and execs it on the caller's descriptors, and collects how
// it ended. The argument and environment arrays are complete before the fork, so that the child
// makes only system calls between fork and exec. A close-on-exec pipe joins the two sides: the
// child writes errno to it when chdir or exec fails, and a successful exec closes it, which
// start_process reads as end of file. Afterwards the pid is the only state, and it is reaped by
// wait_process or kill_process.
extern char** environ;

namespace e2e {
namespace {

// The library /usr/bin/faketime preloads; ld.so expands $LIB to the multiarch folder.
constexpr const char* kFakeTimeLibrary = "/usr/$LIB/faketime/libfaketime.so.1";

// Seconds from now to the local time "YYYY-MM-DD HH:MM:SS".
long long seconds_until(const std::string& local_time) {
  // Zeroed first, since strptime sets only the fields its format names.
  struct tm wanted {};
  const char* end = ::strptime(local_time.c_str(), "%Y-%m-%d %H:%M:%S", &wanted);
  // strptime returns where it stopped, so text left over after the seconds is refused as well as a
  // mismatch.
  if (end == nullptr || *end != '\0') {
    throw std::runtime_error("fake time \"" + local_time + "\" is not YYYY-MM-DD HH:MM:SS");
  }
  // A negative tm_isdst makes mktime work out whether summer time holds on that date; 0 would
  // shift summer dates by an hour where it is observed.
  wanted.tm_isdst = -1;
  return static_cast<long long>(::mktime(&wanted)) - static_cast<long long>(::time(nullptr));
}

// True when the environment entry "NAME=value" is of the name.
bool entry_of(const std::string& entry, const std::string& name) {
  // The size test keeps the index of '=' inside the entry, and the '=' test keeps "PATH" from
  // matching "PATHEXT=x".
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

void set_variable(std::vector<std::string>& environment, const std::string& name,
                  const std::optional<std::string>& value) {
  // Every old entry goes before the new one is added, so a name occurs at most once afterwards;
  // without a value it is simply gone.
  std::erase_if(environment, [&](const std::string& entry) { return entry_of(entry, name); });
  if (value) environment.push_back(name + "=" + *value);
}

std::optional<std::string> variable(const std::vector<std::string>& environment, const std::string& name) {
  for (const std::string& entry : environment) {
    if (entry_of(entry, name)) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

// The offset clock of libfaketime: relative, so a program started later by exec
// goes on from the same clock instead of starting again at the given moment.
void add_fake_clock(std::vector<std::string>& environment, const std::string& local_time) {
  long long offset = seconds_until(local_time);
  // to_string writes the minus sign itself, so only the plus must be added: an hour ahead gives
  // "+3600", an hour back "-3600".
  set_variable(environment, "FAKETIME", (offset >= 0 ? "+" : "") + std::to_string(offset));
  set_variable(environment, "FAKETIME_DONT_FAKE_MONOTONIC", "1");
  std::optional<std::string> preload = variable(environment, "LD_PRELOAD");
  // A library the caller already preloads stays in the list, after libfaketime.
  set_variable(environment, "LD_PRELOAD", std::string(kFakeTimeLibrary) + (preload ? " " + *preload : ""));
  // A sanitizer build refuses a library preloaded before its run-time.
  std::optional<std::string> asan = variable(environment, "ASAN_OPTIONS");
  set_variable(environment, "ASAN_OPTIONS", (asan ? *asan + ":" : "") + "verify_asan_link_order=0");
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(const ChildFds& fds, const char* working_dir, char* const* argv,
                               char* const* envp, int report_fd) {
  // Both branches make the child the leader of a process group whose number is its pid, which
  // kill_process relies on. TIOCSCTTY needs a session leader, so setsid comes first.
  if (fds.controlling_terminal) {
    ::setsid();
    ::ioctl(fds.stdin_fd, TIOCSCTTY, 0);
  } else {
    ::setpgid(0, 0);
  }
  const int targets[] = {fds.stdin_fd, fds.stdout_fd, fds.stderr_fd};
  // A descriptor of -1 leaves the inherited one in place. The descriptors from 3 up are then
  // marked close-on-exec rather than closed, because report_fd must still work if exec fails.
  for (int target = 0; target < 3; ++target) {
    if (targets[target] >= 0) ::dup2(targets[target], target);
  }
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // An ignored signal stays ignored across exec, and so does a blocked one, so both are reset;
  // otherwise the program would inherit the test runner's choices.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = 0;
  // The directory changes before exec, so a relative argv[0] with a slash is looked up from
  // working_dir.
  if (working_dir[0] != '\0' && ::chdir(working_dir) != 0) {
    error = errno;
  } else {
    ::execvpe(argv[0], argv, envp);
    error = errno;
  }
  ssize_t ignored = ::write(report_fd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// final null ends the array for exec.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ExitStatus ExitStatus::from_wait_status(int wait_status) {
  if (WIFSIGNALED(wait_status)) return killed_by(WTERMSIG(wait_status));
  return exited(WEXITSTATUS(wait_status));
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.signaled) return out << "signal " << status.code << " (" << ::strsignal(status.code) << ")";
  return out << "exit " << status.code;
}

std::vector<std::string> child_environment(const ProcessSpec& spec) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const EnvVar& change : spec.env) set_variable(environment, change.name, change.value);
  // The clock comes last so that it extends an LD_PRELOAD or ASAN_OPTIONS set by spec.env instead
  // of being overwritten by it.
  if (!spec.fake_time.empty()) add_fake_clock(environment, spec.fake_time);
  return environment;
}

pid_t start_process(const ProcessSpec& spec, const ChildFds& fds) {
  if (spec.argv.empty()) throw std::runtime_error("start_process: no program given");
  std::vector<std::string> arguments = spec.argv;
  std::vector<std::string> environment = child_environment(spec);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) become_child(fds, spec.working_dir.c_str(), argv.data(), envp.data(), report[1]);

  ::close(report[1]);
  int error = 0;
  ssize_t got;
  // The parent has closed its own write end, so this read ends with 0 bytes once exec succeeds, or
  // with the child's errno.
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    // The child that failed to start is reaped here, since the caller gets an exception and no
    // pid.
    int ignored;
    ::waitpid(pid, &ignored, 0);
    throw std::runtime_error("cannot start " + spec.argv[0] +
                             (spec.working_dir.empty() ? "" : " in " + spec.working_dir) + ": " +
                             std::strerror(error));
  }
  return pid;
}

std::optional<ExitStatus> wait_process(pid_t pid, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int wait_status = 0;
    pid_t reaped = ::waitpid(pid, &wait_status, WNOHANG);
    // The check comes before the deadline test, so a timeout of 0 still reaps a child that has
    // already ended.
    if (reaped == pid) return ExitStatus::from_wait_status(wait_status);
    if (reaped < 0 && errno != EINTR) {
      throw std::runtime_error("wait_process: " + std::to_string(pid) + " is not a child to wait for");
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(milliseconds(2), deadline - now));
  }
}

ExitStatus kill_process(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int wait_status = 0;
  // This wait has no timeout. A child that ended before the kill but was not yet reaped still
  // gives its own status, not SIGKILL.
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {}
  return ExitStatus::from_wait_status(wait_status);
}

}  // namespace e2e
