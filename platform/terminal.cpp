// Raw mode and byte transfer on the Linux terminal (see terminal.h).
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

struct termios saved_settings;
volatile bool settings_saved = false;
volatile bool raw_active = false;

// The self-pipe of SIGWINCH: the handler writes a byte, the key read polls for it.
int resize_pipe[2] = {-1, -1};

void note_resize(int) {
  const int saved_errno = errno;
  const char byte = 'w';
  ssize_t ignored = ::write(resize_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

// Empties the self-pipe: several changes in a row are one redraw.
void drain_resize_pipe() {
  char bytes[64];
  while (::read(resize_pipe[0], bytes, sizeof bytes) > 0) {}
}

}  // namespace

void terminal_watch_size() {
  if (resize_pipe[0] >= 0) return;
  if (::pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    resize_pipe[0] = resize_pipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

void terminal_raw() {
  // Asked before every write to the terminal: whether standard input is a terminal is
  // asked of the kernel once (it does not change while the program runs), so output
  // with input from a file or a pipe costs no system call here.
  static const bool input_is_terminal = ::isatty(STDIN_FILENO) != 0;
  if (raw_active || !input_is_terminal) return;
  struct termios settings;
  if (::tcgetattr(STDIN_FILENO, &settings) != 0) return;
  if (!settings_saved) {
    saved_settings = settings;
    settings_saved = true;
    std::atexit(terminal_restore);
  }
  settings.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0) raw_active = true;
}

void terminal_restore() {
  if (!settings_saved || !raw_active) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  raw_active = false;
  if (::isatty(STDOUT_FILENO)) {
    static const char kNormalColours[] = "\x1b[0m";
    ssize_t ignored = ::write(STDOUT_FILENO, kNormalColours, sizeof kNormalColours - 1);
    (void)ignored;
  }
}

bool terminal_size(int& rows, int& columns) {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool terminal_locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    for (const char* at = value; *at != '\0'; ++at) {
      if (::strncasecmp(at, "UTF-8", 5) == 0 || ::strncasecmp(at, "UTF8", 4) == 0) return true;
    }
    return false;
  }
  return false;
}

bool terminal_input_is_terminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

void terminal_write(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = ::write(STDOUT_FILENO, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}

int terminal_read_byte(int timeout_ms) {
  for (;;) {
    struct pollfd wanted[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
    int ready = ::poll(wanted, resize_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -2;
    }
    if (ready == 0) return -1;
    if (resize_pipe[0] >= 0 && (wanted[1].revents & POLLIN) != 0) {
      drain_resize_pipe();
      return kTerminalResized;
    }
    uint8_t byte = 0;
    ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -2;
  }
}

}  // namespace platform
