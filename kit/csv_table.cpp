// The CSV reader and writer (see csv_table.h).
#include "kit/csv_table.h"

#include <csv.h>

namespace kit {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What libcsv's callbacks fill while a text is read.
struct Reading {
  CsvTable table;
  CsvRow row;
  int line = 1;            // the line being fed to the parser
  int row_first_line = 0;  // 0 while no byte of the next row has been fed
};

void on_cell(void* bytes, size_t size, void* data) {
  auto& reading = *static_cast<Reading*>(data);
  reading.row.cells.emplace_back(static_cast<const char*>(bytes), size);
}

void on_row_end(int, void* data) {
  auto& reading = *static_cast<Reading*>(data);
  reading.row.first_line = reading.row_first_line != 0 ? reading.row_first_line : reading.line;
  reading.row.last_line = reading.line;
  reading.table.rows.push_back(std::move(reading.row));
  reading.row = CsvRow{};
  reading.row_first_line = 0;
}

// Blanks are part of a cell: none is trimmed.
int no_blanks(unsigned char) {
  return 0;
}

bool is_line_break_only(std::string_view line) {
  return line == "\n" || line == "\r\n" || line == "\r";
}

}  // namespace

CsvTable read_csv(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  csv_parser parser;
  Reading reading;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    reading.table.error = "the CSV reader could not start";
    return std::move(reading.table);
  }
  csv_set_space_func(&parser, no_blanks);
  // The text is fed a line at a time, so that each row knows the lines it stands on:
  // a row begins on the first line that holds more than a line break after the row
  // before it ended.
  bool failed = false;
  while (!text.empty() && !failed) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    if (reading.row_first_line == 0 && !is_line_break_only(line)) reading.row_first_line = reading.line;
    if (csv_parse(&parser, line.data(), line.size(), on_cell, on_row_end, &reading) != line.size())
      failed = true;
    text.remove_prefix(line.size());
    if (!failed && end != std::string_view::npos) ++reading.line;
  }
  if (!failed && csv_fini(&parser, on_cell, on_row_end, &reading) != 0) failed = true;
  if (failed) {
    const int at = reading.row_first_line != 0 ? reading.row_first_line : reading.line;
    reading.table.error =
        "line " + std::to_string(at) + ": " +
        (csv_error(&parser) == CSV_EPARSE
             ? "a quote inside a cell that is not quoted, a closing quote without a comma or "
               "the row's end after it, or a quoted cell that never ends"
             : std::string(csv_strerror(csv_error(&parser))));
  }
  csv_free(&parser);
  return std::move(reading.table);
}

void append_csv_cell(std::string& out, std::string_view cell) {
  const bool quoted = cell.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
  if (!quoted) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_row(std::string& out, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) out += ',';
    append_csv_cell(out, cells[i]);
  }
  out += "\r\n";
}

}  // namespace kit
