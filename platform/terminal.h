// The Linux terminal behind the station's console: raw mode for key reads and its
// restoration on every way out (normal end, chain, fatal exit, caught signal), the
// byte stream to and from it, and the news that its size changed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Puts standard input in raw mode (no echo, no canonical input, no signals from
// control keys) when it is a terminal; the settings found first are kept for restore.
void terminal_raw();
// Puts back the settings found before the first terminal_raw and the terminal's
// normal colours; safe to call often and from a signal handler. Also runs at exit.
void terminal_restore();
// Writes bytes to the terminal (standard output), retrying short writes.
void terminal_write(const uint8_t* bytes, size_t count);
// The terminal's size (standard output); false when it is not a terminal.
bool terminal_size(int& rows, int& columns);
// True when the locale of the terminal (LC_ALL, else LC_CTYPE, else LANG) is UTF-8.
bool terminal_locale_is_utf8();
// True when standard input is a terminal (keys are then decoded from its sequences).
bool terminal_input_is_terminal();
// What terminal_read_byte answers when the terminal's size changed while it waited.
constexpr int kTerminalResized = -3;
// Reads one byte from standard input: waits up to timeout_ms (negative: for ever).
// Returns the byte, -1 on timeout, -2 at end of input (also when the terminal hung up
// or standard input cannot be read), kTerminalResized when a size change (SIGWINCH)
// came first.
int terminal_read_byte(int timeout_ms);
// From now on a size change of the terminal wakes terminal_read_byte (once per
// process; the handler of SIGWINCH only notes the change).
void terminal_watch_size();

}  // namespace platform
