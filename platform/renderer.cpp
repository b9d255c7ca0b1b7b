// The PC screen rendered on a terminal (see renderer.h).
#include "platform/renderer.h"

#include <algorithm>

#include "platform/codepage.h"

namespace platform {
namespace {

// PC colour number (blue = 1, green = 2, red = 4) to the ANSI one (red = 1, green = 2,
// blue = 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint16_t cell_of(const uint8_t* memory, int row, int column) {
  size_t at = kBytesPerRow * row + 2u * column;
  return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
}

void append_number(int value, std::string& out) {
  out += std::to_string(value);
}

}  // namespace

Renderer::Pen Renderer::pen_of(uint8_t attribute, bool monochrome) {
  Pen pen;
  pen.blink = (attribute & 0x80) != 0;
  // The PC's normal grey on black is the terminal's own colours: a cell left behind
  // when the program ends looks like the rest of the terminal.
  if ((attribute & 0x7F) == kNormalAttribute) return pen;
  if (!monochrome) {
    pen.foreground = ((attribute & 0x08) ? 90 : 30) + kAnsiColour[attribute & 7];
    pen.background = 40 + kAnsiColour[(attribute >> 4) & 7];
    return pen;
  }
  // The monochrome adapter: 00 invisible, 70 reverse, foreground 1 underlined, bit 3
  // bright, on the terminal's own background.
  switch (attribute & 0x77) {
    case 0x00:
      pen.foreground = 30;
      pen.background = 40;
      break;
    case 0x70:
      pen.foreground = 30;
      pen.background = 47;
      break;
    default:
      pen.foreground = (attribute & 0x08) ? 97 : 37;
      pen.underline = (attribute & 0x07) == 1;
      break;
  }
  return pen;
}

void Renderer::move_cursor(int row, int column, std::string& out) {
  if (cursor_known_ && cursor_row_ == row) {
    // Along the row a relative move is shorter than an address.
    int distance = column - cursor_column_;
    if (distance == 0) return;
    if (distance == -1) {
      out += '\b';
    } else {
      out += "\x1b[";
      append_number(distance < 0 ? -distance : distance, out);
      out += distance < 0 ? 'D' : 'C';
    }
    cursor_column_ = column;
    return;
  }
  out += "\x1b[";
  append_number(row + 1, out);
  out += ';';
  append_number(column + 1, out);
  out += 'H';
  cursor_row_ = row;
  cursor_column_ = column;
  cursor_known_ = true;
}

void Renderer::select_pen(const Pen& pen, std::string& out) {
  if (pen_known_ && pen == pen_) return;
  std::string parameters;
  auto add = [&](int code) {
    if (!parameters.empty()) parameters += ';';
    append_number(code, parameters);
  };
  bool reset = !pen_known_ || (pen_.blink && !pen.blink) || (pen_.underline && !pen.underline);
  if (reset) parameters = "0";
  // After a reset the terminal's own colours are set already.
  const Pen plain;
  if (reset ? pen.foreground != plain.foreground : pen.foreground != pen_.foreground) add(pen.foreground);
  if (reset ? pen.background != plain.background : pen.background != pen_.background) add(pen.background);
  if (pen.blink && (reset || !pen_.blink)) add(5);
  if (pen.underline && (reset || !pen_.underline)) add(4);
  out += "\x1b[" + parameters + "m";
  pen_ = pen;
  pen_known_ = true;
}

void Renderer::draw_cell(int row, int column, uint16_t cell, bool monochrome, std::string& out) {
  move_cursor(row, column, out);
  select_pen(pen_of(static_cast<uint8_t>(cell >> 8), monochrome), out);
  append_glyph(static_cast<uint8_t>(cell & 0xFF), utf8_, out);
  shown_[static_cast<size_t>(row) * kScreenColumns + static_cast<size_t>(column)] = cell;
  // After the last column the terminal waits to wrap: where its cursor is depends on
  // the terminal, so the next cell is addressed.
  if (++cursor_column_ >= kScreenColumns) cursor_known_ = false;
}

std::string size_complaint(TerminalSize terminal) {
  std::string line = "Terminal is " + std::to_string(terminal.columns) + " x " +
                     std::to_string(terminal.rows) + "; the screen needs 80 x 25.";
  line.resize(static_cast<size_t>(std::clamp(terminal.columns, 1, kScreenColumns)), ' ');
  return line;
}

bool terminal_too_small(TerminalSize terminal) {
  return terminal.rows < kScreenRows || terminal.columns < kScreenColumns;
}

void Renderer::paint_everything(const uint8_t* memory, bool monochrome, TerminalSize terminal,
                                std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  pen_known_ = false;
  cursor_known_ = false;
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column)
      draw_cell(row, column, cell_of(memory, row, column), monochrome, out);
  if (terminal_too_small(terminal)) complain_about_size(terminal, out);
  painted_ = true;
  size_ = terminal;
}

// One line in reverse video on the terminal's last row; the cells it covers are kept
// as what the terminal shows, so that they are redrawn when the screen changes there.
void Renderer::complain_about_size(TerminalSize terminal, std::string& out) {
  const std::string line = size_complaint(terminal);
  const int row = std::clamp(terminal.rows, 1, kScreenRows) - 1;
  const int width = static_cast<int>(line.size());
  move_cursor(row, 0, out);
  select_pen(Pen{30, 47, false, false}, out);
  for (int column = 0; column < width; ++column) {
    out += line[static_cast<size_t>(column)];
    shown_[static_cast<size_t>(row) * kScreenColumns + static_cast<size_t>(column)] =
        static_cast<uint16_t>(0x7000 | static_cast<uint8_t>(line[static_cast<size_t>(column)]));
  }
  cursor_known_ = false;
}

void Renderer::render(const uint8_t* memory, bool monochrome, CursorPosition cursor, TerminalSize terminal,
                      bool place_cursor) {
  std::string out;
  if (!painted_ || !(terminal == size_)) {
    paint_everything(memory, monochrome, terminal, out);
  } else {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        uint16_t cell = cell_of(memory, row, column);
        if (cell != shown_[static_cast<size_t>(row) * kScreenColumns + static_cast<size_t>(column)])
          draw_cell(row, column, cell, monochrome, out);
      }
    }
  }
  if (place_cursor) {
    move_cursor(std::min<int>(cursor.row, kScreenRows - 1), std::min<int>(cursor.column, kScreenColumns - 1),
                out);
  }
  if (!out.empty()) output_(out);
}

}  // namespace platform
