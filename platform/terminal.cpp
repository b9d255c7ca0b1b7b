// Raw mode and byte transfer on the Linux terminal (see terminal.h).
#include "platform/terminal.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

struct termios saved_settings;
volatile bool settings_saved = false;
volatile bool raw_active = false;

}  // namespace

void terminal_raw() {
  if (raw_active || !::isatty(STDIN_FILENO)) return;
  struct termios settings;
  if (::tcgetattr(STDIN_FILENO, &settings) != 0) return;
  if (!settings_saved) {
    saved_settings = settings;
    settings_saved = true;
  }
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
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
    struct pollfd wanted {STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&wanted, 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -2;
    }
    if (ready == 0) return -1;
    uint8_t byte = 0;
    ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -2;
  }
}

}  // namespace platform
