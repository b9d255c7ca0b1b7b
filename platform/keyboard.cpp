// The terminal's key sequences decoded into PC keys (see keyboard.h).
#include "platform/keyboard.h"

#include <string>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr int kEscape = 0x1B;
constexpr int kDel = 0x7F;
constexpr int kBackspace = 8;
constexpr int kSkipped = -3;  // the bytes read made no key
// Longer than any key sequence of a terminal: a "sequence" beyond it is garbage.
constexpr size_t kLongestSequence = 24;

bool is_parameter_byte(int byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool is_final_byte(int byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

int KeyDecoder::read_byte(int timeout_ms) {
  if (!unread_.empty()) {
    int byte = unread_.front();
    unread_.pop_front();
    return byte;
  }
  return source_(timeout_ms);
}

int KeyDecoder::key_of(const PcKey& key) {
  if (!key.extended) return key.code;
  pending_.push_back(key.code);
  return 0;
}

int KeyDecoder::next_key(int timeout_ms) {
  for (;;) {
    if (!pending_.empty()) {
      uint8_t key = pending_.front();
      pending_.pop_front();
      return key;
    }
    int byte = read_byte(timeout_ms);
    if (byte < 0) return byte;
    if (!decoding_) return byte;
    int key = decode(byte);
    if (key != kSkipped) return key;
  }
}

int KeyDecoder::decode(int byte) {
  if (byte == kDel) return kBackspace;
  if (byte == 0) return key_of(PcKey{scan::kControl2, true});
  if (byte == kEscape) return decode_escape();
  if (utf8_ && byte >= 0x80) return decode_utf8(byte);
  return byte;
}

bool KeyDecoder::key_ready() {
  if (!pending_.empty()) return true;
  int key = next_key(0);
  if (key < 0) return false;
  pending_.push_front(static_cast<uint8_t>(key));
  return true;
}

// After an Escape: nothing within the pause is the Escape key itself; "[" and "O"
// open a sequence of the standard form; anything else is a sequence of the terminal,
// Alt and a character, or Escape followed by a key of its own.
int KeyDecoder::decode_escape() {
  int next = byte_within_pause();
  if (next < 0) return kEscape;
  if (next == '[' || next == 'O') return decode_sequence(static_cast<char>(next));
  return decode_terminal_specific(next);
}

// "ESC [" parameters and a final byte (the Linux console's "[[A" to "[[E" and rxvt's
// "$" ending included), or "ESC O", optional digits and a final byte. A sequence
// broken off (a pause, a byte that cannot be part of it) is dropped with what came of
// it; the byte that broke it is read again as a key of its own.
int KeyDecoder::decode_sequence(char introducer) {
  std::string sequence(1, introducer);
  int next = byte_within_pause();
  if (next < 0) {
    // Escape and "[" (or "O") typed by hand, nothing after them.
    unread_.push_front(introducer);
    return kEscape;
  }
  if (introducer == '[' && next == '[') {
    sequence += '[';
    next = byte_within_pause();
    if (next < 0) return kSkipped;
    sequence += static_cast<char>(next);
  } else {
    while (is_parameter_byte(next) && sequence.size() < kLongestSequence) {
      sequence += static_cast<char>(next);
      // rxvt ends its shifted keys with "$", a byte of the parameter range.
      if (next == '$' && introducer == '[') break;
      next = byte_within_pause();
    }
    if (sequence.back() != '$') {
      if (next < 0) return kSkipped;
      if (!is_final_byte(next)) {
        unread_.push_front(next);
        return kSkipped;
      }
      sequence += static_cast<char>(next);
    }
  }
  std::optional<PcKey> key = sequences_.find(sequence);
  return key ? key_of(*key) : kSkipped;
}

// Escape and a byte that opens no standard sequence: a sequence of the terminal's own
// (VT52's "ESC A", "ESC ? p"), read while it can still become one and dropped whole
// when it does not; Alt and a character; or the Escape key followed by that byte, read
// again as a key.
int KeyDecoder::decode_terminal_specific(int first) {
  std::string sequence(1, static_cast<char>(first));
  if (sequences_.continues(sequence)) {
    while (sequences_.continues(sequence) && sequence.size() < kLongestSequence) {
      int next = byte_within_pause();
      if (next < 0) break;
      std::string longer = sequence + static_cast<char>(next);
      sequence = std::move(longer);
      // The byte that leaves every sequence behind belongs to the unknown one.
      if (!sequences_.continues(sequence) && !sequences_.find(sequence)) return kSkipped;
    }
    std::optional<PcKey> key = sequences_.find(sequence);
    return key ? key_of(*key) : kSkipped;
  }
  if (std::optional<PcKey> key = sequences_.find(sequence)) return key_of(*key);
  if (std::optional<PcKey> alt = alt_key_of(static_cast<uint8_t>(first))) return key_of(*alt);
  unread_.push_front(first);
  return kEscape;
}

// A character in UTF-8: its code page 437 byte, or nothing. Bytes that do not form a
// character are dropped; a byte that starts the next key is read again.
int KeyDecoder::decode_utf8(int lead) {
  int continuation_bytes = 0;
  char32_t code_point = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuation_bytes = 1;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation_bytes = 2;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation_bytes = 3;
    code_point = lead & 0x07;
  } else {
    return kSkipped;
  }
  for (int i = 0; i < continuation_bytes; ++i) {
    int next = byte_within_pause();
    if (next < 0) return kSkipped;
    if ((next & 0xC0) != 0x80) {
      unread_.push_front(next);
      return kSkipped;
    }
    code_point = (code_point << 6) | static_cast<char32_t>(next & 0x3F);
  }
  std::optional<uint8_t> byte = cp437_byte_of(code_point);
  return byte && *byte >= 0x80 ? *byte : kSkipped;
}

}  // namespace platform
