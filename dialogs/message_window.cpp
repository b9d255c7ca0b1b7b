// The message window: text lines of 61 bytes in a box, paged 18 (or 16) at a time
// with the cursor keys when there are more than 18, closed by any other key.
// Used for window messages and help texts.
#include <cstdlib>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/help.h"
#include "dialogs/logical_keys.h"
#include "dialogs/messages.h"

namespace dialogs {
namespace {

constexpr int kLineSize = 61;
constexpr int kPagedAbove = 18;
constexpr int kPageLines = 18;
constexpr int kPageLinesWithIdentification = 16;
constexpr int kIdentificationLines = 2;
constexpr int16_t kLeftColumn = 9;
constexpr int16_t kLastColumn = 61;
constexpr char kHelpCode = 'X';

// Line `index` (from 0) as a terminated text, whatever its 61 bytes hold.
struct Line {
  Line() = default;
  Line(const char* lines, int index) {
    std::memcpy(text, lines + static_cast<size_t>(kLineSize) * index, kLineSize);
    text[kLineSize - 1] = '\0';
  }
  char text[kLineSize] = "";
};

struct Layout {
  int total = 0;       // lines in the array
  int text_lines = 0;  // lines before the identification part
  bool identification = false;
  bool paging = false;
  int page_size = 0;   // text lines per page
  int16_t height = 0;  // rows of the page, the identification part included
};

Layout layout_of(int total, const char* lines) {
  Layout layout;
  layout.total = total;
  layout.identification = total >= 1 && std::strncmp(Line(lines, total - 1).text, "Message", 7) == 0;
  layout.text_lines = layout.identification ? total - kIdentificationLines : total;
  if (layout.text_lines < 0) layout.text_lines = 0;
  layout.paging = total > kPagedAbove;
  layout.page_size =
      layout.paging ? (layout.identification ? kPageLinesWithIdentification : kPageLines) : layout.text_lines;
  layout.height = static_cast<int16_t>(layout.page_size + (layout.identification ? kIdentificationLines : 0));
  return layout;
}

void show_page(const Layout& layout, int first, uint8_t flags, const char* lines) {
  int16_t row = 1;
  for (int i = 0; i < layout.page_size; ++i, ++row) {
    int index = first + i;
    Line line = index < layout.text_lines ? Line(lines, index) : Line();
    console::print_at(row, 1, flags, "%-60.60s", {line.text});
  }
  if (layout.identification) {
    for (int i = 0; i < kIdentificationLines; ++i, ++row) {
      Line line(lines, layout.text_lines + i);
      console::print_at(row, 1, flags, "%-60.60s", {line.text});
    }
  }
  if (layout.paging) console::print_at(row, 1, flags, "Up/Dn Arrows to see more.");
  console::print_at(row, 34, flags, "Touch any key to continue:");
}

}  // namespace

int16_t message_window(int16_t line_count, uint8_t flags, const char* lines) {
  bool with_help = line_count >= 0;
  Layout layout = layout_of(std::abs(line_count), lines);
  int16_t top = static_cast<int16_t>(10 - (layout.height + 1) / 2);
  console::open_window(top, kLeftColumn, static_cast<int16_t>(layout.height + 2), kLastColumn, flags);
  if (with_help) console::print_at(static_cast<int16_t>(layout.height + 2), 5, flags, "F1=Standard Keys");

  int first = 0;
  show_page(layout, first, flags, lines);
  char no_field[2] = "";
  for (;;) {
    int16_t key = console::edit_field(static_cast<int16_t>(layout.height + 1), 60, flags, 0, no_field);
    if (layout.paging && key == keys::kCursorDown) {
      if (first + layout.page_size < layout.text_lines) {
        first += layout.page_size;
        show_page(layout, first, flags, lines);
      }
    } else if (layout.paging && key == keys::kCursorUp) {
      if (first > 0) {
        first -= layout.page_size;
        show_page(layout, first, flags, lines);
      }
    } else if (with_help && key == keys::kHelp) {
      help(0, 0, kHelpCode, 0);
    } else {
      console::close_window();
      return 0;
    }
  }
}

}  // namespace dialogs
