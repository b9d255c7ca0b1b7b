// The PC keyboard on a Linux terminal: bytes from the terminal become the keys a PC's
// direct console input returns. Printable bytes, Enter 13, Tab 9 and control keys pass
// as they are, DEL (7Fh) becomes backspace 8, and the extended keys' xterm, VT220 and
// Linux-console sequences become 0 followed by the PC scan code. A lone Escape is told
// from the start of a sequence by a short pause. Decoding can be switched off for
// stations whose key definitions hold the terminal's own sequences.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {

// PC scan codes of the extended keys.
namespace scan {
constexpr uint8_t kF1 = 0x3B;  // F1 to F10: 3Bh to 44h
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kCentre = 0x4C;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
constexpr uint8_t kBackTab = 0x0F;
}  // namespace scan

// How long the rest of a sequence may take to arrive after its Escape.
constexpr int kEscapePauseMs = 40;

class KeyDecoder {
 public:
  // Reads one byte: waits up to timeout_ms (negative: for ever); the byte, -1 on
  // timeout, -2 at the end of input.
  using ByteSource = std::function<int(int timeout_ms)>;
  explicit KeyDecoder(ByteSource source) : source_(std::move(source)) {}

  // The next PC key byte: waits up to timeout_ms; -1 when none came, -2 at the end.
  int next_key(int timeout_ms);
  // True when a key is waiting (never blocks beyond a sequence's own pause).
  bool key_ready();
  void set_decoding(bool on) { decoding_ = on; }
  bool decoding() const { return decoding_; }

 private:
  int decode_escape();
  int decode_csi();
  int decode_ss3();
  int extended(uint8_t scan_code);
  int byte_within_pause() { return source_(kEscapePauseMs); }

  ByteSource source_;
  std::deque<uint8_t> pending_;
  bool decoding_ = true;
};

}  // namespace platform
