// Code page 437 texts as UTF-8 and back (see cp437_text.h).
#include "kit/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/codepage.h"

namespace kit {
namespace {

// The next character of a UTF-8 text from `at` (moved past it), or nullopt when the
// bytes there are no UTF-8: a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate or a number beyond U+10FFFF.
std::optional<char32_t> next_code_point(std::string_view text, size_t& at) {
  // The cast matters because char may be signed: without it a byte such as C3h could turn negative
  // and fail the lead-byte tests.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  int continuation = 0;
  char32_t code_point = 0;
  // The smallest number that needs a sequence of this length; anything lower is an overlong form.
  // C0h AFh decodes to 2Fh, below 80h, and is refused.
  char32_t lowest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    continuation = 1, code_point = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2, code_point = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3, code_point = lead & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  // The lead byte and its continuation bytes must all lie within the text; this test comes before
  // the loop so that it never reads past the end.
  if (text.size() - at <= static_cast<size_t>(continuation)) return std::nullopt;
  for (int i = 1; i <= continuation; ++i) {
    const uint8_t next = byte(at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < lowest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
    return std::nullopt;
  // `at` moves only on success. On nullopt it still points at the offending byte, which both
  // callers rely on.
  at += static_cast<size_t>(continuation) + 1;
  return code_point;
}

void append_hex(std::string& out, uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const std::optional<char32_t> code_point = next_code_point(text, at);
    // A refused character is escaped byte by byte as it stood in the text, so U+009B becomes
    // \xC2\x9B. The backslash is escaped too, so that a typed "\x1B" cannot be mistaken for an
    // escaped byte.
    if (!code_point || *code_point < 0x20 || (*code_point >= 0x7F && *code_point < 0xA0) ||
        *code_point == '\\') {
      for (size_t i = start; i < (code_point ? at : start + 1); ++i)
        append_hex(out, static_cast<uint8_t>(text[i]));
      // Only one byte is skipped after a failure, so a good character right behind a stray byte is
      // still shown, and the loop always advances.
      if (!code_point) at = start + 1;
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

std::string utf8_of_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += platform::cp437_glyph_utf8(byte);
    }
  }
  return out;
}

std::optional<std::string> cp437_of_utf8(std::string_view text, std::string& problem) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const std::optional<char32_t> code_point = next_code_point(text, at);
    if (!code_point) {
      char hex[8];
      // Positions are reported from 1: in "cut \xC3" the bad byte has index 4 and is named as byte
      // 5.
      std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(text[start]));
      problem = "byte " + std::to_string(start + 1) + " (" + hex + "h) is no UTF-8";
      return std::nullopt;
    }
    const std::optional<uint8_t> byte = platform::cp437_byte_of(*code_point);
    // Bytes below 20h and 7Fh are refused even if the code page has a glyph for the character, so
    // a glyph that utf8_of_cp437 made from such a byte does not convert back.
    if (!byte || *byte < 0x20 || *byte == 0x7F) {
      problem = "\"" + std::string(text.substr(start, at - start)) + "\" is no character of the code page";
      // Replaces the message above, which would otherwise put the raw control character between
      // its quotes.
      if (*code_point < 0x20 || *code_point == 0x7F)
        problem = "a control character (a line break?) has no place in it";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace kit
