// The console services on the terminal in its two personalities, and the fake for
// tests (see console_io.h).
#include "platform/console_io.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr uint8_t kEscapeKey = 27;
constexpr size_t kPendingLimit = 4096;

ConsoleIo* installed = nullptr;

TerminalPort linux_terminal() {
  return TerminalPort{
      [](const uint8_t* bytes, size_t count) { terminal_write(bytes, count); },
      [](int timeout_ms) { return terminal_read_byte(timeout_ms); },
      [](int& rows, int& columns) { return terminal_size(rows, columns); },
      [] { terminal_raw(); },
  };
}

}  // namespace

TerminalConsoleIo::TerminalConsoleIo(TerminalPort port, bool utf8, bool decode_keys)
    : port_(std::move(port)),
      utf8_(utf8),
      renderer_([this](std::string_view bytes) { write_to_terminal(bytes.data(), bytes.size()); }),
      decoder_([this](int timeout_ms) { return port_.read_byte(timeout_ms); }) {
  renderer_.set_utf8(utf8);
  decoder_.set_decoding(decode_keys);
}

// The terminal is raw from the first byte on, not only from the first key read: keys
// typed while a screen is being built (type-ahead, or a program just started by the
// chain loader) are then neither echoed by the terminal, which would move its cursor
// away from where the renderer left it, nor changed by its line discipline (return
// read as line feed).
void TerminalConsoleIo::write_to_terminal(const char* bytes, size_t count) {
  if (port_.prepare_input) port_.prepare_input();
  port_.write(reinterpret_cast<const uint8_t*>(bytes), count);
}

void TerminalConsoleIo::send_pending() {
  if (pending_.empty()) return;
  write_to_terminal(pending_.data(), pending_.size());
  pending_.clear();
}

void TerminalConsoleIo::bring_terminal_up_to_date(bool place_cursor) {
  if (!pc_screen_) {
    send_pending();
    return;
  }
  uint16_t segment = video_active_segment();
  if (segment != rendered_segment_) renderer_.invalidate();
  rendered_segment_ = segment;
  TerminalSize size;
  if (port_.size && !port_.size(size.rows, size.columns)) size = TerminalSize{};
  renderer_.render(video_memory(segment), segment == kMonoSegment, bios_cursor(), size, place_cursor);
}

void TerminalConsoleIo::console_out(uint8_t byte) {
  if (pc_screen_) {
    bios_teletype(byte);
    return;
  }
  append_stream_byte(byte, utf8_, pending_);
  if (pending_.size() >= kPendingLimit) send_pending();
}

void TerminalConsoleIo::console_flush() { bring_terminal_up_to_date(false); }

void TerminalConsoleIo::set_pc_screen(bool pc_screen) {
  if (pc_screen == pc_screen_) return;
  send_pending();
  pc_screen_ = pc_screen;
  // Whatever the stream left on the terminal is not what video memory holds.
  if (pc_screen_) renderer_.invalidate();
}

void TerminalConsoleIo::display_cursor_placed() {
  if (pc_screen_) bring_terminal_up_to_date(true);
}

void TerminalConsoleIo::display_bell() {
  pending_ += '\a';
  send_pending();
}

uint8_t TerminalConsoleIo::key_wait() {
  if (port_.prepare_input) port_.prepare_input();
  bring_terminal_up_to_date(true);
  int key = decoder_.next_key(-1);
  // At the end of input there is no operator left: answer as if Escape were pressed.
  return key < 0 ? kEscapeKey : static_cast<uint8_t>(key);
}

bool TerminalConsoleIo::key_ready() {
  if (port_.prepare_input) port_.prepare_input();
  bring_terminal_up_to_date(true);
  return decoder_.key_ready();
}

TerminalConsoleIo& terminal_console_io() {
  static TerminalConsoleIo console(linux_terminal(), terminal_locale_is_utf8(),
                                   terminal_input_is_terminal() && std::getenv("ZPAY_RAW_KEYS") == nullptr);
  return console;
}

ConsoleIo& console_io() { return installed != nullptr ? *installed : terminal_console_io(); }
void set_console_io(ConsoleIo* io) { installed = io; }

TerminalPort ScriptedTerminal::port() {
  return TerminalPort{
      [this](const uint8_t* bytes, size_t count) { sent.append(reinterpret_cast<const char*>(bytes), count); },
      [this](int timeout_ms) {
        if (keys.empty()) return timeout_ms < 0 ? -2 : -1;
        read_marks.push_back(sent.size());
        int key = keys.front();
        keys.pop_front();
        return key;
      },
      [](int& rows, int& columns) {
        rows = kScreenRows;
        columns = kScreenColumns;
        return true;
      },
      nullptr,
  };
}

uint8_t FakeConsoleIo::key_wait() {
  if (before_key) before_key();
  if (keys.empty()) return 13;
  uint8_t key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace platform
