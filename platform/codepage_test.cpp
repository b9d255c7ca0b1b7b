// Code page 437 on the terminal: glyphs in UTF-8, ASCII look-alikes, the stream form.
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Codepage, BoxDrawingAndLettersInUtf8) {
  EXPECT_EQ(cp437_glyph_utf8(0xC4), "\u2500");
  EXPECT_EQ(cp437_glyph_utf8(0xB3), "\u2502");
  EXPECT_EQ(cp437_glyph_utf8(0xDA), "\u250C");
  EXPECT_EQ(cp437_glyph_utf8(0xD9), "\u2518");
  EXPECT_EQ(cp437_glyph_utf8(0xCD), "\u2550");
  EXPECT_EQ(cp437_glyph_utf8(0x81), "\u00FC");
  EXPECT_EQ(cp437_glyph_utf8(0xE1), "\u00DF");
  EXPECT_EQ(cp437_glyph_utf8(0xDB), "\u2588");
  EXPECT_EQ(cp437_glyph_utf8(0x01), "\u263A");
  EXPECT_EQ(cp437_glyph_utf8(0x00), " ");
  EXPECT_EQ(cp437_glyph_utf8('A'), "A");
}

TEST(Codepage, AsciiLookAlikes) {
  const std::pair<uint8_t, char> cases[] = {{0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xDA, '+'},
                                            {0xC5, '+'}, {0xB0, '#'}, {0xDB, '#'}, {0x82, 'e'}, {0x9A, 'U'},
                                            {0xA4, 'n'}, {0xF8, 'o'}, {0x00, ' '}, {'x', 'x'}};
  // Printed as an int, since a uint8_t would appear in the failure message as a character.
  for (auto [byte, expected] : cases) EXPECT_EQ(cp437_glyph_ascii(byte), expected) << int(byte);
  // Covers the whole table, so that a control character or a byte above 7Eh cannot slip into the
  // ASCII form.
  for (int byte = 0; byte < 256; ++byte) {
    char c = cp437_glyph_ascii(static_cast<uint8_t>(byte));
    EXPECT_TRUE(c >= ' ' && c <= '~') << byte;
  }
}

TEST(Codepage, StreamBytesBelow80hPassUnchanged) {
  std::string out;
  for (uint8_t byte : {uint8_t{0x1B}, uint8_t{'['}, uint8_t{'H'}, uint8_t{0x07}, uint8_t{0xC4}})
    append_stream_byte(byte, true, out);
  EXPECT_EQ(out, "\x1b[H\a\u2500");
  out.clear();
  // 01h must stay a control byte here, although as a cell it would become '@'.
  for (uint8_t byte : {uint8_t{0x01}, uint8_t{0xC4}}) append_stream_byte(byte, false, out);
  EXPECT_EQ(out, "\x01-");
}

}  // namespace
}  // namespace platform
