// The Linux terminal behind the station's console: raw mode for key reads and its
// restoration on every way out (normal end, chain, fatal exit, caught signal), and
// the byte stream to and from it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Puts standard input in raw mode (no echo, no canonical input, no signals from
// control keys) when it is a terminal; the settings found first are kept for restore.
void terminal_raw();
// Puts back the settings found before the first terminal_raw; safe to call often and
// from a signal handler.
void terminal_restore();
// Writes bytes to the terminal (standard output), retrying short writes.
void terminal_write(const uint8_t* bytes, size_t count);
// Reads one byte from standard input: waits up to timeout_ms (negative: for ever).
// Returns the byte, -1 on timeout, -2 at end of input.
int terminal_read_byte(int timeout_ms);

}  // namespace platform
