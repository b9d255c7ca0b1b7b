// Cutting pictures into items (see picture.h).
#include "kit/picture.h"

#include <cctype>
#include <sstream>

namespace kit {
namespace {

// Cuts a drawn block of text into texts, field markers and lines, each with its row and column
// counted from 0. read_picture first takes the vertical lines out of a copy of the rows, then
// scans each row from left to right, closing the open text at a marker, a horizontal line or a gap
// of two blanks. Errors go to the reader with the row's line in the source, and origin is added
// only to the columns named there. covered_by_field works on the finished picture and tells what a
// field of a given width would overlap.
bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool fill_char(char c) {
  return c == '-' || c == '=' || c == '*';
}

// The length of the run of c starting at column.
int run_length(const std::string& line, size_t column, char c) {
  // The scanner passes the character at column itself, so the run is at least 1 and the scan
  // always moves on.
  size_t end = column;
  while (end < line.size() && line[end] == c) ++end;
  return static_cast<int>(end - column);
}

}  // namespace

std::optional<Picture> read_picture(Reader& reader, const toml::node& node, PictureKind kind, int max_text,
                                    int max_width, int origin) {
  if (!node.is_string()) {
    reader.fail(node, "a picture is a text, best written between ''' and '''");
    return std::nullopt;
  }
  std::vector<std::string> lines;
  {
    std::istringstream in(**node.as_string());
    std::string line;
    while (std::getline(in, line)) {
      // getline leaves the CR of a CR LF ending in place, and the character check below would
      // refuse it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  Picture picture;
  picture.rows = static_cast<int>(lines.size());
  for (int row = 0; row < picture.rows; ++row)
    picture.source_lines.push_back(reader.source().string_row_line(node, row));

  // Vertical lines first: a "|" with another "|" right above or below it.
  std::vector<std::string> rest = lines;
  if (kind == PictureKind::form) {
    // Rows differ in length, so a place outside the picture or past the end of a row counts as no
    // bar.
    auto bar = [&](int r, size_t c) {
      return r >= 0 && r < picture.rows && c < lines[static_cast<size_t>(r)].size() &&
             lines[static_cast<size_t>(r)][c] == '|';
    };
    for (int row = 0; row < picture.rows; ++row) {
      for (size_t c = 0; c < lines[static_cast<size_t>(row)].size(); ++c) {
        // A line starts only at its topmost bar, which records it once. A bar with none above or
        // below stays in the row as text.
        if (!bar(row, c) || bar(row - 1, c) || !bar(row + 1, c)) continue;
        int end = row;
        while (bar(end + 1, c)) ++end;
        picture.runs.push_back({row, static_cast<int>(c), end, static_cast<int>(c), '|'});
        for (int r = row; r <= end; ++r) rest[static_cast<size_t>(r)][c] = ' ';
      }
    }
  }

  for (int row = 0; row < picture.rows && reader.ok(); ++row) {
    const std::string& line = rest[static_cast<size_t>(row)];
    int file_line = picture.source_lines[static_cast<size_t>(row)];
    for (size_t c = 0; c < lines[static_cast<size_t>(row)].size(); ++c) {
      unsigned char ch = static_cast<unsigned char>(lines[static_cast<size_t>(row)][c]);
      // Each byte must be one column; a two-byte UTF-8 letter would shift everything to its right.
      if (ch < 0x20 || ch >= 0x7F) {
        reader.fail_at_line(file_line,
                            "column " + std::to_string(static_cast<int>(c) + origin) +
                                " holds a tab or a character outside ASCII; draw lines with ~ and |");
        return std::nullopt;
      }
    }
    size_t last = line.find_last_not_of(' ');
    // Trailing blanks do not count. With max_width 80 the last usable index is 79; at origin 1,
    // index 80 is reported as column 81.
    if (last != std::string::npos && static_cast<int>(last) >= max_width) {
      reader.fail_at_line(
          file_line,
          "the picture reaches column " + std::to_string(static_cast<int>(last) + origin) +
              (kind == PictureKind::form ? ", beyond column " + std::to_string(max_width - 1 + origin)
                                         : ", beyond the line width of " + std::to_string(max_width)));
      return std::nullopt;
    }
    if (last != std::string::npos && static_cast<int>(last) + 1 > picture.width)
      picture.width = static_cast<int>(last) + 1;
    // Column -1 means that no text is open.
    PictureText current{row, -1, ""};
    auto close_text = [&]() {
      while (!current.text.empty() && current.text.back() == ' ') current.text.pop_back();
      // A long text is cut into pieces that keep their place: 100 characters from column 5 with
      // max_text 60 give pieces at 5 and 65. A piece starting with a blank moves right to its
      // first character.
      for (size_t start = 0; start < current.text.size(); start += static_cast<size_t>(max_text)) {
        std::string piece = current.text.substr(start, static_cast<size_t>(max_text));
        int column = current.column + static_cast<int>(start);
        size_t lead = piece.find_first_not_of(' ');
        if (lead == std::string::npos) continue;
        picture.texts.push_back({row, column + static_cast<int>(lead), piece.substr(lead)});
      }
      current = {row, -1, ""};
    };
    for (size_t c = 0; c < line.size();) {
      char ch = line[c];
      // This test must come before the marker test, which would take the first "@" for a marker
      // without a name.
      if (ch == '@' && c + 1 < line.size() && line[c + 1] == '@') {
        if (current.column < 0) current.column = static_cast<int>(c);
        current.text += '@';
        c += 2;
        continue;
      }
      if (ch == '@') {
        close_text();
        size_t end = c + 1;
        while (end < line.size() && name_char(line[end])) ++end;
        std::string name = line.substr(c + 1, end - c - 1);
        while (!name.empty() && name.back() == '_') name.pop_back();
        if (name.empty()) {
          reader.fail_at_line(file_line, "a field marker \"@\" at column " +
                                             std::to_string(static_cast<int>(c) + origin) +
                                             " has no name (write \"@@\" for an at sign)");
          return std::nullopt;
        }
        // The length still counts the underscores cut from the name: "@amt__" is field "amt" with
        // 6 columns.
        picture.markers.push_back({row, static_cast<int>(c), static_cast<int>(end - c), name});
        c = end;
        continue;
      }
      int run = run_length(line, c, ch);
      // A single "~" in a form stays text, as do one or two fill characters in a report, so "--"
      // can be written in a heading.
      bool form_line = kind == PictureKind::form && ch == '~' && run >= 2;
      bool report_fill = kind == PictureKind::report && fill_char(ch) && run >= 3;
      if (form_line || report_fill) {
        close_text();
        picture.runs.push_back({row, static_cast<int>(c), row, static_cast<int>(c) + run - 1, ch});
        c += static_cast<size_t>(run);
        continue;
      }
      if (ch == ' ') {
        // One blank joins words, so "Last name" is one text, while two blanks end it. Blanks
        // before a text are skipped.
        if (current.column >= 0 && run >= 2)
          close_text();
        else if (current.column >= 0)
          current.text += ' ';
        c += static_cast<size_t>(run);
        continue;
      }
      if (current.column < 0) current.column = static_cast<int>(c);
      current.text += ch;
      ++c;
    }
    close_text();
  }
  // Also catches a reader that had already failed before the call, for which the row loop never
  // ran.
  if (!reader.ok()) return std::nullopt;
  return picture;
}

std::string covered_by_field(const Picture& picture, const PictureMarker& marker, int width) {
  // A marker at column 10 with width 5 covers 10 to 14: a text starting at 14 is in the way, one
  // at 15 is not.
  int first = marker.column, last = marker.column + width - 1;
  for (const PictureText& text : picture.texts)
    if (text.row == marker.row && text.column <= last &&
        first < text.column + static_cast<int>(text.text.size()))
      return "the text \"" + text.text + "\"";
  for (const PictureRun& run : picture.runs)
    if (run.row <= marker.row && marker.row <= run.end_row && run.column <= last && first <= run.end_column)
      return "the line at column " + std::to_string(run.column);
  for (const PictureMarker& other : picture.markers)
    if (&other != &marker && other.row == marker.row && other.column > first && other.column <= last)
      return "field \"" + other.name + "\"";
  // An empty result means the field has room; otherwise only the first obstacle is named, texts
  // before lines before other fields.
  return "";
}

}  // namespace kit
