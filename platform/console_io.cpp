// The console services on the terminal in its two personalities, and the fake for
// tests (see console_io.h).
#include "platform/console_io.h"

#include <csignal>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr uint8_t kEscapeKey = 27;
constexpr size_t kPendingLimit = 4096;

ConsoleIo* installed = nullptr;

// No operator is left when the input has ended: the station ends as a hung-up
// terminal ends it, through the hang-up signal (the fatal exit with signal 1 once
// console initialisation routed it; else the signal's default, the process's end).
[[noreturn]] void hang_up() {
  std::raise(SIGHUP);
  std::signal(SIGHUP, SIG_DFL);
  std::raise(SIGHUP);
  std::_Exit(255);
}

TerminalPort linux_terminal() {
  terminal_watch_size();
  return TerminalPort{
      [](const uint8_t* bytes, size_t count) { terminal_write(bytes, count); },
      [](int timeout_ms) { return terminal_read_byte(timeout_ms); },
      [](int& rows, int& columns) { return terminal_size(rows, columns); },
      [] { terminal_raw(); },
      [] { hang_up(); },
  };
}

// The line of a too-small terminal on its last row, for the terminal stream: the
// cursor and the pen are saved around it, so the station's own output goes on as if
// it were not there.
void append_stream_complaint(TerminalSize size, std::string& out) {
  const int row = size.rows < 1 ? 1 : size.rows;
  out +=
      "\x1b"
      "7\x1b[" +
      std::to_string(row) + ";1H\x1b[0;30;47m" + size_complaint(size) +
      "\x1b"
      "8";
}

}  // namespace

TerminalConsoleIo::TerminalConsoleIo(TerminalPort port, bool utf8, bool decode_keys, KeySequences sequences)
    : port_(std::move(port)),
      utf8_(utf8),
      renderer_([this](std::string_view bytes) { write_to_terminal(bytes.data(), bytes.size()); }),
      decoder_([this](int timeout_ms) { return read_terminal_byte(timeout_ms); }, std::move(sequences)) {
  renderer_.set_utf8(utf8);
  decoder_.set_decoding(decode_keys);
  decoder_.set_utf8(utf8);
}

TerminalSize TerminalConsoleIo::current_size() const {
  TerminalSize size;
  if (port_.size && !port_.size(size.rows, size.columns)) size = TerminalSize{};
  return size;
}

int TerminalConsoleIo::read_terminal_byte(int timeout_ms) {
  for (;;) {
    int byte = port_.read_byte(timeout_ms);
    if (byte == kTerminalResized) {
      draw_again();
      continue;
    }
    if (byte == -2 && port_.input_ended) port_.input_ended();
    return byte;
  }
}

// The terminal's picture may be lost: a PC screen is painted again from video memory,
// a terminal stream by the console from what it recorded. Either way the line of a
// too-small terminal follows.
void TerminalConsoleIo::draw_again() {
  if (pc_screen_) {
    renderer_.invalidate();
    bring_terminal_up_to_date(true);
    return;
  }
  if (stream_repaint_) stream_repaint_();
  send_pending();
  if (!stream_repaint_ && terminal_too_small(current_size())) {
    std::string line;
    append_stream_complaint(current_size(), line);
    write_to_terminal(line.data(), line.size());
  }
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
  if (!pc_screen_) {
    const TerminalSize size = current_size();
    if (terminal_too_small(size)) append_stream_complaint(size, pending_);
  }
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
  renderer_.render(video_memory(segment), segment == kMonoSegment, bios_cursor(), current_size(),
                   place_cursor);
}

void TerminalConsoleIo::console_out(uint8_t byte) {
  if (pc_screen_) {
    bios_teletype(byte);
    return;
  }
  append_stream_byte(byte, utf8_, pending_);
  if (pending_.size() >= kPendingLimit) send_pending();
}

void TerminalConsoleIo::console_flush() {
  bring_terminal_up_to_date(false);
}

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
  // Only a port without an end of its own (tests) comes back from the end of input.
  return key < 0 ? kEscapeKey : static_cast<uint8_t>(key);
}

bool TerminalConsoleIo::key_ready() {
  if (port_.prepare_input) port_.prepare_input();
  bring_terminal_up_to_date(true);
  return decoder_.key_ready();
}

TerminalConsoleIo& terminal_console_io() {
  static TerminalConsoleIo console(linux_terminal(), terminal_locale_is_utf8(),
                                   terminal_input_is_terminal() && std::getenv("ZPAY_RAW_KEYS") == nullptr,
                                   terminal_key_sequences(std::getenv("TERM")));
  return console;
}

ConsoleIo& console_io() {
  return installed != nullptr ? *installed : terminal_console_io();
}
void set_console_io(ConsoleIo* io) {
  installed = io;
}

TerminalPort ScriptedTerminal::port() {
  return TerminalPort{
      [this](const uint8_t* bytes, size_t count) {
        sent.append(reinterpret_cast<const char*>(bytes), count);
      },
      [this](int timeout_ms) {
        if (keys.empty()) {
          if (timeout_ms >= 0) return -1;
          ++ends_seen;
          return -2;
        }
        read_marks.push_back(sent.size());
        int key = keys.front();
        keys.pop_front();
        return key;
      },
      [this](int& rows, int& columns) {
        rows = size.rows;
        columns = size.columns;
        return true;
      },
      nullptr,
      nullptr,
  };
}

uint8_t FakeConsoleIo::key_wait() {
  if (before_key) before_key();
  if (keys.empty()) keys.swap(keys_when_waited);
  if (keys.empty()) return 13;
  uint8_t key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace platform
