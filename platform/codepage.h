// Code page 437, the character set the system works in, shown on a Linux terminal:
// as UTF-8, or as ASCII look-alikes (| - + #) when the terminal's locale is not UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a byte in a video memory cell: 00 a blank, 01-1F and 7F the PC's
// symbols, 80-FF the code page's letters, lines and blocks.
std::string_view cp437_glyph_utf8(uint8_t byte);
char cp437_glyph_ascii(uint8_t byte);
// Appends a cell's glyph in the terminal's encoding.
void append_glyph(uint8_t byte, bool utf8, std::string& out);
// Appends a byte of the console stream: bytes below 80h (text, controls, escape
// sequences) go unchanged, 80h-FFh as their glyph.
void append_stream_byte(uint8_t byte, bool utf8, std::string& out);

}  // namespace platform
