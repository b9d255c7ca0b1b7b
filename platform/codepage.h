// Code page 437, the character set the system works in, shown on a Linux terminal:
// as UTF-8, or as ASCII look-alikes (| - + #) when the terminal's locale is not UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a byte in a video memory cell: 00 a blank, 01-1F and 7F the PC's
// symbols, 80-FF the code page's letters, lines and blocks.
std::string_view cp437_glyph_utf8(uint8_t byte);
char cp437_glyph_ascii(uint8_t byte);
// Appends a cell's glyph in the terminal's encoding.
void append_glyph(uint8_t byte, bool utf8, std::string& out);
// The byte of code page 437 that shows a typed character (printable ASCII as it is,
// the letters, lines and blocks of 80h-FFh); nullopt when the code page has none.
std::optional<uint8_t> cp437_byte_of(char32_t code_point);
// Appends a byte of the console stream: bytes below 80h (text, controls, escape
// sequences) go unchanged, 80h-FFh as their glyph.
void append_stream_byte(uint8_t byte, bool utf8, std::string& out);

}  // namespace platform
