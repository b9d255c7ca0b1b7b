// The DOS console services the console relies on: direct console output (06h),
// character input without echo (07h) and the input status check (0Bh). The Linux
// implementation reads and writes the terminal; the fake scripts keys and collects
// the output for unit tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;
  // Service 06h: one byte to the console.
  virtual void console_out(uint8_t byte) = 0;
  // Service 07h: waits for a key and returns it without echo.
  virtual uint8_t key_wait() = 0;
  // Service 0Bh: true when a key is waiting (never blocks).
  virtual bool key_ready() = 0;
};

ConsoleIo& console_io();
// Installs an implementation (nullptr restores the terminal). Tests only.
void set_console_io(ConsoleIo* io);

// Scripted keys in, collected bytes out. When the script runs dry, key_wait returns 13
// (return), so that a test that forgot a key cannot hang.
class FakeConsoleIo final : public ConsoleIo {
 public:
  std::deque<uint8_t> keys;
  std::string output;
  void type(const std::string& text) {
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  }
  void console_out(uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  uint8_t key_wait() override;
  bool key_ready() override { return !keys.empty(); }
};

class ScopedFakeConsole {
 public:
  ScopedFakeConsole() { set_console_io(&fake); }
  ~ScopedFakeConsole() { set_console_io(nullptr); }
  ScopedFakeConsole(const ScopedFakeConsole&) = delete;
  ScopedFakeConsole& operator=(const ScopedFakeConsole&) = delete;
  FakeConsoleIo fake;
};

}  // namespace platform
