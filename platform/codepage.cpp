// Code page 437 on a Linux terminal: the glyph of every byte as UTF-8, its ASCII
// look-alike for terminals whose locale is not UTF-8, and the conversion of the
// console byte stream (see codepage.h).
#include "platform/codepage.h"

namespace platform {
namespace {

// The PC's glyph of each byte, as video memory shows it (00 shows as a blank).
constexpr const char* kGlyphs[256] = {
    " ",
    "\xe2\x98\xba",
    "\xe2\x98\xbb",
    "\xe2\x99\xa5",
    "\xe2\x99\xa6",
    "\xe2\x99\xa3",
    "\xe2\x99\xa0",
    "\xe2\x80\xa2",
    "\xe2\x97\x98",
    "\xe2\x97\x8b",
    "\xe2\x97\x99",
    "\xe2\x99\x82",
    "\xe2\x99\x80",
    "\xe2\x99\xaa",
    "\xe2\x99\xab",
    "\xe2\x98\xbc",
    "\xe2\x96\xba",
    "\xe2\x97\x84",
    "\xe2\x86\x95",
    "\xe2\x80\xbc",
    "\xc2\xb6",
    "\xc2\xa7",
    "\xe2\x96\xac",
    "\xe2\x86\xa8",
    "\xe2\x86\x91",
    "\xe2\x86\x93",
    "\xe2\x86\x92",
    "\xe2\x86\x90",
    "\xe2\x88\x9f",
    "\xe2\x86\x94",
    "\xe2\x96\xb2",
    "\xe2\x96\xbc",
    " ",
    "!",
    "\x22",
    "#",
    "$",
    "%",
    "&",
    "'",
    "(",
    ")",
    "*",
    "+",
    ",",
    "-",
    ".",
    "/",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    ":",
    ";",
    "<",
    "=",
    ">",
    "?",
    "@",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "[",
    "\x5c",
    "]",
    "^",
    "_",
    "`",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "{",
    "|",
    "}",
    "~",
    "\xe2\x8c\x82",
    "\xc3\x87",
    "\xc3\xbc",
    "\xc3\xa9",
    "\xc3\xa2",
    "\xc3\xa4",
    "\xc3\xa0",
    "\xc3\xa5",
    "\xc3\xa7",
    "\xc3\xaa",
    "\xc3\xab",
    "\xc3\xa8",
    "\xc3\xaf",
    "\xc3\xae",
    "\xc3\xac",
    "\xc3\x84",
    "\xc3\x85",
    "\xc3\x89",
    "\xc3\xa6",
    "\xc3\x86",
    "\xc3\xb4",
    "\xc3\xb6",
    "\xc3\xb2",
    "\xc3\xbb",
    "\xc3\xb9",
    "\xc3\xbf",
    "\xc3\x96",
    "\xc3\x9c",
    "\xc2\xa2",
    "\xc2\xa3",
    "\xc2\xa5",
    "\xe2\x82\xa7",
    "\xc6\x92",
    "\xc3\xa1",
    "\xc3\xad",
    "\xc3\xb3",
    "\xc3\xba",
    "\xc3\xb1",
    "\xc3\x91",
    "\xc2\xaa",
    "\xc2\xba",
    "\xc2\xbf",
    "\xe2\x8c\x90",
    "\xc2\xac",
    "\xc2\xbd",
    "\xc2\xbc",
    "\xc2\xa1",
    "\xc2\xab",
    "\xc2\xbb",
    "\xe2\x96\x91",
    "\xe2\x96\x92",
    "\xe2\x96\x93",
    "\xe2\x94\x82",
    "\xe2\x94\xa4",
    "\xe2\x95\xa1",
    "\xe2\x95\xa2",
    "\xe2\x95\x96",
    "\xe2\x95\x95",
    "\xe2\x95\xa3",
    "\xe2\x95\x91",
    "\xe2\x95\x97",
    "\xe2\x95\x9d",
    "\xe2\x95\x9c",
    "\xe2\x95\x9b",
    "\xe2\x94\x90",
    "\xe2\x94\x94",
    "\xe2\x94\xb4",
    "\xe2\x94\xac",
    "\xe2\x94\x9c",
    "\xe2\x94\x80",
    "\xe2\x94\xbc",
    "\xe2\x95\x9e",
    "\xe2\x95\x9f",
    "\xe2\x95\x9a",
    "\xe2\x95\x94",
    "\xe2\x95\xa9",
    "\xe2\x95\xa6",
    "\xe2\x95\xa0",
    "\xe2\x95\x90",
    "\xe2\x95\xac",
    "\xe2\x95\xa7",
    "\xe2\x95\xa8",
    "\xe2\x95\xa4",
    "\xe2\x95\xa5",
    "\xe2\x95\x99",
    "\xe2\x95\x98",
    "\xe2\x95\x92",
    "\xe2\x95\x93",
    "\xe2\x95\xab",
    "\xe2\x95\xaa",
    "\xe2\x94\x98",
    "\xe2\x94\x8c",
    "\xe2\x96\x88",
    "\xe2\x96\x84",
    "\xe2\x96\x8c",
    "\xe2\x96\x90",
    "\xe2\x96\x80",
    "\xce\xb1",
    "\xc3\x9f",
    "\xce\x93",
    "\xcf\x80",
    "\xce\xa3",
    "\xcf\x83",
    "\xc2\xb5",
    "\xcf\x84",
    "\xce\xa6",
    "\xce\x98",
    "\xce\xa9",
    "\xce\xb4",
    "\xe2\x88\x9e",
    "\xcf\x86",
    "\xce\xb5",
    "\xe2\x88\xa9",
    "\xe2\x89\xa1",
    "\xc2\xb1",
    "\xe2\x89\xa5",
    "\xe2\x89\xa4",
    "\xe2\x8c\xa0",
    "\xe2\x8c\xa1",
    "\xc3\xb7",
    "\xe2\x89\x88",
    "\xc2\xb0",
    "\xe2\x88\x99",
    "\xc2\xb7",
    "\xe2\x88\x9a",
    "\xe2\x81\xbf",
    "\xc2\xb2",
    "\xe2\x96\xa0",
    "\xc2\xa0",
};

// The nearest ASCII character of each glyph: letters without their accents, line
// drawing as | - = +, shades and blocks as #.
constexpr char kLookAlikes[] =
    " @@****.o.o.?!!!*><|!PS-|^v><L-^ !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####aBGpSsutFOOdafen=+><||/~o..vn2# ";
// 256 characters and the terminator. The table is indexed by the byte itself, in four rows of 64,
// so a character lost or added would shift all that follow: 82h is 130, the third character of the
// third row, 'e'.
static_assert(sizeof kLookAlikes == 257);

}  // namespace

// A byte cannot index past the 256 entries, so no range check is needed. The view points at a
// string literal and stays valid for the life of the program.
std::string_view cp437_glyph_utf8(uint8_t byte) {
  return kGlyphs[byte];
}

// Bytes below 20h also give a printable character here, so a cell holding 1Bh cannot start an
// escape sequence on the terminal.
char cp437_glyph_ascii(uint8_t byte) {
  return kLookAlikes[byte];
}

void append_glyph(uint8_t byte, bool utf8, std::string& out) {
  // Either form fills one character position, so columns stay aligned, but the number of bytes
  // differs: C4h appends E2 94 80 as UTF-8 and a single '-' as ASCII.
  if (utf8) {
    out += cp437_glyph_utf8(byte);
  } else {
    out += cp437_glyph_ascii(byte);
  }
}

namespace {

// The code point of a glyph's UTF-8 text (every glyph is one character).
char32_t code_point_of(std::string_view glyph) {
  // The cast through uint8_t comes first because char may be signed: E2h would otherwise widen to
  // FFFFFFE2h and spoil the shifted bits.
  const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(glyph[i])); };
  switch (glyph.size()) {
    case 1:
      return byte(0);
    case 2:
      // C3 BC gives 03h shifted left by 6, which is C0h, combined with 3Ch: FCh, the u with two
      // dots.
      return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
      // E2 94 80 gives 2000h from the first byte, 500h from the second and 0 from the third:
      // 2500h, the horizontal line.
      return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
      // The glyph table has texts of one to three bytes only, so this is not reached from it.
      return 0;
  }
}

}  // namespace

std::optional<uint8_t> cp437_byte_of(char32_t code_point) {
  // 7Fh is left out because its glyph is a symbol and not the character typed. Control codes fall
  // through to the search, match nothing there and give nullopt.
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<uint8_t>(code_point);
  // The search begins at 80h, so the symbols of 01h-1Fh and 7Fh are not found: a typed paragraph
  // sign, shown by 14h, gives nullopt. The counter is an int because a uint8_t would wrap from FFh
  // to 0 and the loop would never end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // Comparing with the decoded display table keeps typing and display in step: a changed glyph
    // changes the accepted character too. The no-break space A0h matches FFh, while the ordinary
    // blank was already returned as 20h.
    if (code_point_of(kGlyphs[byte]) == code_point) return static_cast<uint8_t>(byte);
  }
  return std::nullopt;
}

void append_stream_byte(uint8_t byte, bool utf8, std::string& out) {
  // Without this branch the glyph table would turn 1Bh into a left arrow and 07h into a bullet,
  // and escape sequences and the bell would be lost. Cells of video memory go through append_glyph
  // instead, where those pictures are wanted.
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else {
    append_glyph(byte, utf8, out);
  }
}

}  // namespace platform
