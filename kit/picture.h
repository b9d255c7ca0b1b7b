// A picture of a screen form or a report section as the sources draw it: lines of
// text in which "@name" (padded with "_" to the field's width) marks a field, "@@"
// stands for an at sign, runs of "~" draw horizontal lines (forms), a "|" above or
// below another draws a vertical line (forms), and runs of "-", "=" or "*" fill a
// report line. Both compilers cut it into items the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/toml_source.h"

namespace kit {

struct PictureText {
  int row, column;
  std::string text;
};

struct PictureMarker {
  int row, column, length;
  std::string name;
};

// A horizontal run of one character (from column to end_column) or, for forms, a
// vertical run (from row to end_row).
struct PictureRun {
  int row, column, end_row, end_column;
  char character;
};

struct Picture {
  int rows = 0;
  int width = 0;  // the longest line
  std::vector<PictureText> texts;
  std::vector<PictureMarker> markers;
  std::vector<PictureRun> runs;
  std::vector<int> source_lines;  // the file line of each row
};

enum class PictureKind { form, report };

// Cuts the string value of `node` into texts (at most max_text characters each, a
// run of two blanks separating them), markers and runs, with columns counted from 0
// of the picture. Fails (through the reader) on a line longer than max_width or a
// marker without a name; `origin` is added to the columns the messages name.
std::optional<Picture> read_picture(Reader& reader, const toml::node& node, PictureKind kind, int max_text,
                                    int max_width, int origin);

// What a field of `width` columns at the marker would cover besides its marker: the
// text or line it runs into, or "" when it covers nothing.
std::string covered_by_field(const Picture& picture, const PictureMarker& marker, int width);

}  // namespace kit
