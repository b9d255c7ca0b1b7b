// The DOS console services the console relies on: direct console output (06h),
// character input without echo (07h) and the input status check (0Bh), and what the
// display needs to hear from the video BIOS (cursor placed, bell). The Linux
// implementation reads and writes the terminal in one of two personalities (terminal
// station or PC screen, see terminal_console.h); the fake scripts keys and collects
// the output for unit tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_sequences.h"
#include "platform/keyboard.h"
#include "platform/renderer.h"
#include "platform/terminal.h"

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
  // The end of a burst of output (a flush of the stream buffer): what is pending is
  // brought onto the terminal.
  virtual void console_flush() {}
  // Video mode 0 (false): console output goes byte for byte to the terminal. Any
  // other mode (true): console output is the BIOS teletype into video memory, and the
  // display shows video memory.
  virtual void set_pc_screen(bool pc_screen) { (void)pc_screen; }
  // The video BIOS placed the hardware cursor / rang the bell.
  virtual void display_cursor_placed() {}
  virtual void display_bell() {}
  // Who draws the screen again when the terminal lost its picture (its size changed)
  // while it shows the console stream: the console, from what it recorded.
  // Taken by value so that an override can keep it by moving it.
  virtual void set_stream_repaint(
      std::function<void()> repaint) {  // NOLINT(performance-unnecessary-value-param)
    (void)repaint;
  }
};

ConsoleIo& console_io();
// Installs an implementation (nullptr restores the terminal). Tests only.
void set_console_io(ConsoleIo* io);

// What the terminal console needs of a terminal: the Linux terminal, or a test's.
struct TerminalPort {
  std::function<void(const uint8_t* bytes, size_t count)> write;
  // One byte: waits up to timeout_ms (negative: for ever); -1 on timeout, -2 at the
  // end, kTerminalResized when the terminal's size changed meanwhile.
  std::function<int(int timeout_ms)> read_byte;
  // The terminal's size; false when it is not known.
  std::function<bool(int& rows, int& columns)> size;
  // Called before every key read and every write (raw mode).
  std::function<void()> prepare_input;
  // Called when the input has ended (the terminal hung up, standard input at its end
  // or unreadable): on the Linux terminal the station takes the hang-up signal, so
  // this does not return. Without it a read at the end answers Escape.
  std::function<void()> input_ended;
};

// The console services on a terminal, in the two personalities: a terminal station
// (console output goes byte for byte to the terminal, code page 437 converted) or a PC
// screen (console output is the BIOS teletype into video memory, and the renderer shows
// video memory whenever output is flushed, the hardware cursor is placed or a key is
// awaited; the terminal's cursor follows the hardware cursor on the last two). Keys come
// through the PC keyboard decoder. A change of the terminal's size seen while a key is
// awaited draws the screen again at once; while the terminal is smaller than 80 x 25 a
// line on its last row says so, in either personality.
class TerminalConsoleIo final : public ConsoleIo {
 public:
  TerminalConsoleIo(TerminalPort port, bool utf8, bool decode_keys, KeySequences sequences = KeySequences());
  void console_out(uint8_t byte) override;
  uint8_t key_wait() override;
  bool key_ready() override;
  void console_flush() override;
  void set_pc_screen(bool pc_screen) override;
  void display_cursor_placed() override;
  void display_bell() override;
  void set_stream_repaint(std::function<void()> repaint) override { stream_repaint_ = std::move(repaint); }
  // Off: key bytes pass as they come (for key definitions holding terminal sequences).
  void set_key_decoding(bool on) { decoder_.set_decoding(on); }
  bool pc_screen() const { return pc_screen_; }

 private:
  // The stream sent, or the changed cells drawn; the cursor placed when asked.
  void bring_terminal_up_to_date(bool place_cursor);
  void send_pending();
  void write_to_terminal(const char* bytes, size_t count);
  // A byte for the key decoder: a size change is answered here, the end of input
  // reported to the port.
  int read_terminal_byte(int timeout_ms);
  void draw_again();
  // The terminal's size, 80 x 25 when it is not known.
  TerminalSize current_size() const;

  TerminalPort port_;
  bool utf8_;
  bool pc_screen_ = false;
  uint16_t rendered_segment_ = 0;
  std::string pending_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::function<void()> stream_repaint_;
};

// The console of this process on the Linux terminal (what console_io() is unless a
// test installed another).
TerminalConsoleIo& terminal_console_io();

// A terminal for tests of the terminal console: 25 x 80 unless a test changes `size`,
// collects what it is sent, answers reads from scripted key bytes (nothing left: a
// timeout, or the end of input for a read without one; kTerminalResized as a key: the
// size changed) and notes how much had been sent at each read.
struct ScriptedTerminal {
  std::string sent;
  std::deque<int> keys;
  std::vector<size_t> read_marks;
  TerminalSize size;
  int ends_seen = 0;  // reads that met the end of input
  TerminalPort port();
};

// Scripted keys in, collected bytes out. When the script runs dry, key_wait returns 13
// (return), so that a test that forgot a key cannot hang.
class FakeConsoleIo final : public ConsoleIo {
 public:
  std::deque<uint8_t> keys;
  // Keys the operator types only once the program waits for one: a key check or an
  // emptying of the keyboard before that wait does not see them.
  std::deque<uint8_t> keys_when_waited;
  std::string output;
  int bells = 0;
  int flushes = 0;
  bool pc_screen = false;
  // Called each time a key is asked for, before it is taken (a test keeps the screen).
  std::function<void()> before_key;
  void type(const std::string& text) {
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  }
  void type_when_waited(const std::string& text) {
    for (char c : text) keys_when_waited.push_back(static_cast<uint8_t>(c));
  }
  void console_out(uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  uint8_t key_wait() override;
  bool key_ready() override { return !keys.empty(); }
  void console_flush() override { ++flushes; }
  void set_pc_screen(bool on) override { pc_screen = on; }
  void display_bell() override { ++bells; }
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
