// The terminal's key sequences decoded into PC keys (see keyboard.h).
#include "platform/keyboard.h"

#include <string>

namespace platform {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDel = 0x7F;
constexpr uint8_t kBackspace = 8;
constexpr size_t kLongestParameters = 16;
constexpr int kSkipped = -3;  // a sequence this layer does not know: no key

// "ESC [ n ~" (VT220, xterm, Linux console): n to scan code.
int tilde_key(int number) {
  switch (number) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return scan::kF1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return scan::kF1 + 5 + (number - 17);
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return -1;
  }
}

// The final letter of "ESC [ ... x" or "ESC O x": arrows, home, end, F1 to F4.
int letter_key(uint8_t letter) {
  switch (letter) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'E': return scan::kCentre;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': case 'Q': case 'R': case 'S': return scan::kF1 + (letter - 'P');
    case 'Z': return scan::kBackTab;
    default: return -1;
  }
}

}  // namespace

int KeyDecoder::extended(uint8_t scan_code) {
  pending_.push_back(scan_code);
  return 0;
}

int KeyDecoder::next_key(int timeout_ms) {
  for (;;) {
    if (!pending_.empty()) {
      uint8_t key = pending_.front();
      pending_.pop_front();
      return key;
    }
    int byte = source_(timeout_ms);
    if (byte < 0) return byte;
    if (!decoding_) return byte;
    if (byte == kDel) return kBackspace;
    if (byte != kEscape) return byte;
    int key = decode_escape();
    if (key != kSkipped) return key;
  }
}

bool KeyDecoder::key_ready() {
  if (!pending_.empty()) return true;
  int key = next_key(0);
  if (key < 0) return false;
  pending_.push_front(static_cast<uint8_t>(key));
  return true;
}

// After an Escape: nothing within the pause is the Escape key itself; "[" and "O"
// open a sequence; anything else is Escape followed by that key.
int KeyDecoder::decode_escape() {
  int next = byte_within_pause();
  if (next < 0) return kEscape;
  if (next == '[') return decode_csi();
  if (next == 'O') return decode_ss3();
  pending_.push_back(static_cast<uint8_t>(next));
  return kEscape;
}

// "ESC [": the Linux console's "[ [ A" to "[ [ E" (F1 to F5), or parameters (digits
// and ";", modifiers ignored) and a final byte.
int KeyDecoder::decode_csi() {
  int next = byte_within_pause();
  if (next < 0) {
    // Escape and "[" typed, nothing after them.
    pending_.push_back('[');
    return kEscape;
  }
  if (next == '[') {
    int letter = byte_within_pause();
    if (letter >= 'A' && letter <= 'E') return extended(static_cast<uint8_t>(scan::kF1 + (letter - 'A')));
    return kSkipped;
  }
  std::string parameters;
  while (next >= 0x20 && next <= 0x3F && parameters.size() < kLongestParameters) {
    parameters += static_cast<char>(next);
    next = byte_within_pause();
  }
  if (next < 0x40 || next > 0x7E) return kSkipped;
  int scan_code = -1;
  if (next == '~') {
    int number = 0;
    for (char c : parameters) {
      if (c < '0' || c > '9') break;
      number = number * 10 + (c - '0');
    }
    scan_code = tilde_key(number);
  } else {
    scan_code = letter_key(static_cast<uint8_t>(next));
  }
  return scan_code >= 0 ? extended(static_cast<uint8_t>(scan_code)) : kSkipped;
}

// "ESC O x": application-mode arrows, home, end and F1 to F4; the keypad's Enter and
// digits in application mode.
int KeyDecoder::decode_ss3() {
  int letter = byte_within_pause();
  if (letter < 0) return kSkipped;
  if (letter == 'M') return '\r';
  if (letter >= 'j' && letter <= 'y') return "*+,-./0123456789"[letter - 'j'];
  int scan_code = letter_key(static_cast<uint8_t>(letter));
  return scan_code >= 0 ? extended(static_cast<uint8_t>(scan_code)) : kSkipped;
}

}  // namespace platform
