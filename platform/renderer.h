// The renderer of the PC screen on a terminal: it keeps what the terminal shows and
// sends only the cells of video memory that changed (cursor address or a move along
// the row, SGR colours from the PC attribute, the characters in the terminal's
// encoding), and places the terminal's cursor at the hardware cursor when asked. The
// PC's normal attribute (07, grey on black) is drawn in the terminal's own colours. The
// first paint, and any render after the terminal's contents may have been lost (a size
// change, other output), clears the terminal and repaints all 25 rows. While the
// terminal is smaller than 80 x 25 every full paint ends with one line saying so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace platform {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  bool operator==(const TerminalSize&) const = default;
};

// The line shown on the last row of a terminal smaller than 80 x 25, as wide as the
// terminal (at most 80).
std::string size_complaint(TerminalSize terminal);
bool terminal_too_small(TerminalSize terminal);

class Renderer {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  explicit Renderer(Output output) : output_(std::move(output)) {}

  void set_utf8(bool utf8) { utf8_ = utf8; }
  // The next render clears the terminal and repaints everything.
  void invalidate() { painted_ = false; }
  // `memory`: 25 rows of 80 cells (character byte, attribute byte); `monochrome`: the
  // attributes are those of the monochrome adapter; `place_cursor`: the terminal's
  // cursor goes to `cursor` at the end.
  void render(const uint8_t* memory, bool monochrome, CursorPosition cursor, TerminalSize terminal,
              bool place_cursor = true);

 private:
  static constexpr uint8_t kNormalAttribute = 0x07;
  // What SGR sets: foreground and background codes (39 and 49: the terminal's own),
  // blink, underline.
  struct Pen {
    int foreground = 39;
    int background = 49;
    bool blink = false;
    bool underline = false;
    bool operator==(const Pen&) const = default;
  };
  static Pen pen_of(uint8_t attribute, bool monochrome);
  void move_cursor(int row, int column, std::string& out);
  void select_pen(const Pen& pen, std::string& out);
  void draw_cell(int row, int column, uint16_t cell, bool monochrome, std::string& out);
  void paint_everything(const uint8_t* memory, bool monochrome, TerminalSize terminal, std::string& out);
  void complain_about_size(TerminalSize terminal, std::string& out);

  Output output_;
  bool utf8_ = true;
  bool painted_ = false;
  TerminalSize size_;
  std::array<uint16_t, kScreenRows * kScreenColumns> shown_{};
  Pen pen_;
  bool pen_known_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_known_ = false;
};

}  // namespace platform
