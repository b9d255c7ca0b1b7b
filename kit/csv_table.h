// CSV as spreadsheets write and read it (RFC 4180): the reader of a whole file into
// rows of cells, each row with the lines of the file it stands on, and the writer of a
// row with its cells quoted where they need it. The parsing itself is libcsv's (strict:
// a stray quote is an error, not a character); this unit owns the byte-order mark, the
// line numbers and the quoting of what is written. Cells are bytes as the file holds
// them (UTF-8 for the payroll lists); nothing here looks at what they mean.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct CsvRow {
  int first_line = 0;  // the line of the file the row begins on, from 1
  int last_line = 0;   // the line it ends on (later when a quoted cell holds line breaks)
  std::vector<std::string> cells;
};

struct CsvTable {
  std::vector<CsvRow> rows;  // empty lines are no rows
  // "" when the whole text was read; else what stopped it, with its line
  // ("line 7: a quote inside a cell that is not quoted, or no comma after a closing
  // quote"), and the rows read before it.
  std::string error;
};

// Reads a whole CSV text: a UTF-8 byte-order mark at its start is dropped; rows end at
// an unquoted CR LF, LF or CR; a cell in quotes may hold commas, quotes written twice
// and line breaks; blanks around a cell are part of it.
CsvTable read_csv(std::string_view text);

// Appends one cell: in quotes (and its quotes doubled) when it holds a comma, a quote,
// a CR or an LF, or begins or ends with a blank; as it is otherwise.
void append_csv_cell(std::string& out, std::string_view cell);
// Appends the cells separated by commas and the row's end, CR LF.
void append_csv_row(std::string& out, const std::vector<std::string>& cells);

}  // namespace kit
