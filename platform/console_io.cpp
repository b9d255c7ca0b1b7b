// The terminal behind the DOS console services (see console_io.h).
#include "platform/console_io.h"

#include "platform/terminal.h"

namespace platform {
namespace {

class TerminalConsoleIo final : public ConsoleIo {
 public:
  void console_out(uint8_t byte) override { terminal_write(&byte, 1); }
  uint8_t key_wait() override {
    terminal_raw();
    int byte = pending_;
    pending_ = -1;
    if (byte < 0) byte = terminal_read_byte(-1);
    // At the end of input there is no operator left: answer as if Escape were pressed.
    return byte < 0 ? 27 : static_cast<uint8_t>(byte);
  }
  bool key_ready() override {
    terminal_raw();
    // A zero-timeout look; the byte is not lost: it is kept for the next key_wait.
    return pending_ >= 0 || (pending_ = terminal_read_byte(0)) >= 0;
  }
  int pending_ = -1;
};

TerminalConsoleIo terminal_io;
ConsoleIo* current = &terminal_io;

}  // namespace

ConsoleIo& console_io() { return *current; }
void set_console_io(ConsoleIo* io) { current = io != nullptr ? io : &terminal_io; }

uint8_t FakeConsoleIo::key_wait() {
  if (keys.empty()) return 13;
  uint8_t key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace platform
