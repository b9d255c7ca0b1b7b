// The visible form of printer mode strings (see printer_mode_text.h).
#include "overlays/printer_mode_text.h"

namespace station_setup {
namespace {

// Converts printer strings between stored bytes and the text an operator sees and types. One
// direction writes an escape for each byte that is not plain text; the other parses those escapes
// and refuses what it cannot turn into nonzero bytes within the capacity.
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned char kDel = 0x7F;

int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// The byte of "^c", or -1.
int control_byte(char c) {
  // Tested first because "?" lies outside the range from "@" to "_" handled below.
  if (c == '?') return kDel;
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= '@' && c <= '_') return c - '@';
  return -1;
}

}  // namespace

std::string visible_mode_text(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      shown += '^';
      // Adding 40h gives the letter: 0Fh becomes 4Fh, "O".
      shown += static_cast<char>(byte + '@');
    } else if (byte == kDel) {
      shown += "^?";
    } else if (byte >= 0x80) {
      shown += "\\x";
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 0x0F];
    } else if (c == '^' || c == '\\') {
      shown += '\\';
      shown += c;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::optional<std::string> mode_text_bytes(std::string_view typed, size_t capacity) {
  std::string bytes;
  for (size_t at = 0; at < typed.size(); ++at) {
    const char c = typed[at];
    int byte = static_cast<unsigned char>(c);
    if (c == '^') {
      if (at + 1 >= typed.size()) return std::nullopt;
      // The increment consumes the second character of the pair, so the loop goes on after it.
      byte = control_byte(typed[++at]);
    } else if (c == '\\') {
      if (at + 1 >= typed.size()) return std::nullopt;
      const char next = typed[++at];
      if (next == '^' || next == '\\') {
        byte = static_cast<unsigned char>(next);
      } else if ((next == 'x' || next == 'X') && at + 2 < typed.size() && hex_value(typed[at + 1]) >= 0 &&
                 hex_value(typed[at + 2]) >= 0) {
        byte = hex_value(typed[at + 1]) * 16 + hex_value(typed[at + 2]);
        at += 2;
      } else {
        return std::nullopt;
      }
    }
    // Catches both the -1 of an unknown control letter and a zero byte from "^@" or "\x00".
    if (byte <= 0) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  // Counts bytes, not typed characters: with capacity 15, fourteen "^O" pass and fifteen fail.
  if (bytes.size() + 1 > capacity) return std::nullopt;
  return bytes;
}

}  // namespace station_setup
