// The station's printer devices (see printer.h).
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/dos_files_io.h"
#include "platform/dos_system.h"
#include "platform/printer_settings.h"

namespace platform {
namespace {

constexpr const char* kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "PRN"};
constexpr char kPipeMark = '|';

// The file of the AUSER directory named after the device with the given extension.
std::string station_file_of(const char* device, const char* extension) {
  std::string name = dos().get_env("AUSER").value_or("");
  name += device;
  name += extension;
  std::string resolved;
  if (!resolve_dos_path(name.c_str(), resolved)) resolved = name;
  return resolved;
}

// Opens a file to append to, holding it shared or exclusively; -1 with the DOS error.
int open_claimed(const std::string& path, bool exclusive) {
  return open_with_sharing(path.c_str(), O_RDWR | O_APPEND | O_CREAT, exclusive);
}

// The command's own process: its input is the pipe, its output goes nowhere (the
// station's screen is not its to write), and the signals the station ignores or
// routes are back to their defaults. Only async-signal-safe calls here.
[[noreturn]] void run_command(int pipe_read_end, const char* command) {
  ::dup2(pipe_read_end, STDIN_FILENO);
  int nowhere = ::open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
  }
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &by_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  ::_exit(127);
}

int open_pipe(const char* device, const std::string& command, bool exclusive, PrinterChannel& channel) {
  int claim = open_claimed(station_file_of(device, ".LCK"), exclusive);
  if (claim < 0) return -1;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    set_dos_error_from_linux(errno);
    ::close(claim);
    return -1;
  }
  pid_t child = ::fork();
  if (child < 0) {
    set_dos_error_from_linux(errno);
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(claim);
    return -1;
  }
  if (child == 0) run_command(ends[0], command.c_str());
  ::close(ends[0]);
  channel.fd = ends[1];
  channel.claim_fd = claim;
  channel.child = child;
  return 0;
}

// A write into a pipe whose command has ended must fail, not raise SIGPIPE (which
// the station routes to its fatal exit): the signal is blocked around the write and
// a pending one is taken back before it is unblocked.
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&pipe_signal_);
    sigaddset(&pipe_signal_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
  }
  ~PipeSignalBlock() {
    struct timespec no_wait {};
    while (::sigtimedwait(&pipe_signal_, nullptr, &no_wait) == SIGPIPE) {}
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

 private:
  sigset_t pipe_signal_;
  sigset_t previous_;
};

}  // namespace

const char* printer_device_of(const char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') last = p + 1;
  }
  for (const char* device : kDeviceNames) {
    if (::strcasecmp(last, device) == 0) return device;
  }
  return nullptr;
}

std::string printer_destination(const char* device) {
  std::string setting = dos().get_env(device).value_or("");
  // PRN is the standard printer, which is LPT1 unless either is set on its own.
  if (setting.empty() && std::strcmp(device, "LPT1") == 0) setting = dos().get_env("PRN").value_or("");
  if (setting.empty() && std::strcmp(device, "PRN") == 0) setting = dos().get_env("LPT1").value_or("");
  // A variable of the station's start comes before the installation's setting.
  if (setting.empty()) setting = installed_printer_setting(device);
  return setting.empty() ? station_file_of(device, ".PRN") : setting;
}

int printer_channel_open(const char* device, bool exclusive, PrinterChannel& channel) {
  channel = PrinterChannel{};
  const std::string destination = printer_destination(device);
  if (destination[0] == kPipeMark) return open_pipe(device, destination.substr(1), exclusive, channel);
  channel.fd = open_claimed(destination, exclusive);
  return channel.fd < 0 ? -1 : 0;
}

int32_t printer_channel_write(PrinterChannel& channel, const void* buffer, uint16_t count) {
  std::optional<PipeSignalBlock> pipe_guard;
  if (channel.child > 0) pipe_guard.emplace();
  const int32_t written = write_fully(channel.fd, buffer, count);
  if (channel.child > 0 && written != count) channel.lost = true;
  return written;
}

int printer_channel_close(PrinterChannel& channel) {
  bool failed = channel.lost;
  if (channel.child > 0) {
    // While the pipe still holds bytes, the command has not read them all: it is
    // waited for (a short sleep between looks) until they are taken or it has ended
    // without them. A command that reads to the end of its input ends only once the
    // pipe is closed, so the pipe must be empty before it is.
    int status = 0;
    bool ended = false;
    for (;;) {
      int pending = 0;
      if (::ioctl(channel.fd, FIONREAD, &pending) != 0 || pending == 0) break;
      if (::waitpid(channel.child, &status, WNOHANG) == channel.child) {
        ended = true;
        failed = true;
        break;
      }
      ::poll(nullptr, 0, 10);
    }
    ::close(channel.fd);
    while (!ended && ::waitpid(channel.child, &status, 0) < 0) {
      if (errno != EINTR) {
        status = 0;
        break;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
  } else if (channel.fd >= 0 && ::close(channel.fd) != 0) {
    failed = true;
  }
  if (channel.claim_fd >= 0) ::close(channel.claim_fd);
  channel = PrinterChannel{};
  if (!failed) return 0;
  set_dos_error(EIO, doserr::kGeneralFailure);
  return -1;
}

}  // namespace platform
