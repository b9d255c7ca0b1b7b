// Texts of the payroll files, which hold code page 437, as UTF-8 for a spreadsheet and
// back: each byte by the glyph the screens show it with (platform/codepage.h), and each
// character typed elsewhere by the byte that shows it, when the code page has one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Printable ASCII as it is, every other byte as its glyph.
std::string utf8_of_cp437(std::string_view text);

// The code page's bytes of a UTF-8 text, or nullopt with `problem` saying why: bytes
// that are no UTF-8, or the first character that the code page cannot show.
std::optional<std::string> cp437_of_utf8(std::string_view text, std::string& problem);

// A text of outside input as a line on a terminal may show it without acting on it:
// its characters as they are, a backslash, control characters (C0, DEL, C1) and bytes
// that are no UTF-8 as \xNN.
std::string shown_text(std::string_view text);

}  // namespace kit
