// The PC keyboard on a Linux terminal: bytes from the terminal become the keys a PC's
// direct console input returns. Printable bytes, Enter 13, Tab 9 and control keys pass
// as they are, DEL (7Fh) becomes backspace 8, NUL (control and space) is the PC's
// control-2 (0, 3), and every escape sequence the terminal layer knows (key_sequences.h:
// the terminal's terminfo entry, then the built-in rules) becomes its PC key, an
// extended key as 0 followed by its scan code. Escape and a character is Alt with that
// character where the PC has such a key. A sequence the layer does not know is dropped
// whole: it never arrives as the letters it is made of. A lone Escape is told from the
// start of a sequence by a short pause. On a UTF-8 terminal a typed character arrives
// as its code page 437 byte, or not at all when the code page has none. Decoding can be
// switched off for stations whose key definitions hold the terminal's own sequences.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/key_sequences.h"

namespace platform {

// PC scan codes of the extended keys.
namespace scan {
constexpr uint8_t kF1 = 0x3B;  // F1 to F10: 3Bh to 44h
constexpr uint8_t kF10 = 0x44;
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
constexpr uint8_t kControl2 = 0x03;  // control and 2 (or space): NUL
}  // namespace scan

// How long the rest of a sequence may take to arrive after its Escape.
constexpr int kEscapePauseMs = 40;

class KeyDecoder {
 public:
  // Reads one byte: waits up to timeout_ms (negative: for ever); the byte, -1 on
  // timeout, -2 at the end of input.
  using ByteSource = std::function<int(int timeout_ms)>;
  // `sequences`: what the terminal's escape sequences mean (the built-in rules unless
  // told).
  explicit KeyDecoder(ByteSource source, KeySequences sequences = KeySequences())
      : source_(std::move(source)), sequences_(std::move(sequences)) {}

  // The next PC key byte: waits up to timeout_ms; -1 when none came, -2 at the end.
  int next_key(int timeout_ms);
  // True when a key is waiting (never blocks beyond a sequence's own pause).
  bool key_ready();
  void set_decoding(bool on) { decoding_ = on; }
  bool decoding() const { return decoding_; }
  // Typed characters come as UTF-8 and are converted to code page 437.
  void set_utf8(bool on) { utf8_ = on; }

 private:
  // One key from the bytes: queued bytes first; kSkipped when the bytes made no key.
  int decode(int byte);
  int decode_escape();
  int decode_sequence(char introducer);
  int decode_terminal_specific(int first);
  int decode_utf8(int lead);
  int key_of(const PcKey& key);
  int read_byte(int timeout_ms);
  int byte_within_pause() { return read_byte(kEscapePauseMs); }

  ByteSource source_;
  KeySequences sequences_;
  std::deque<uint8_t> pending_;  // keys decoded and not yet returned
  std::deque<int> unread_;       // bytes read ahead and given back
  bool decoding_ = true;
  bool utf8_ = false;
};

}  // namespace platform
