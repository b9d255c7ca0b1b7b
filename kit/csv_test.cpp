// The CSV of the payroll lists as a spreadsheet writes it and as the tools read it:
// rows and the lines they stand on (quoted cells with commas, quotes and line breaks,
// CR LF, a byte-order mark, blank lines), what stops the reader, the writer's quoting
// read back, the code page 437 text of accented names both ways, outside text shown on
// a terminal without its control characters, and the cells of dates and numbers.
// Expected values are worked out by hand from RFC 4180, the code page table and the
// day-number calendar (1 January 1900 is day 1, 1900 a leap year, 2000 not).
#include <gtest/gtest.h>

#include "kit/cp437_text.h"
#include "kit/csv_table.h"
#include "kit/payroll_csv.h"

namespace kit {
namespace {

using Cells = std::vector<std::string>;

TEST(CsvReader, ReadsWhatSpreadsheetsWrite) {
  const CsvTable table = read_csv(
      "\xEF\xBB\xBFnumber,name,note\r\n"
      "001001,\"Abbott, Alice\",\"two\r\nlines\"\r\n"
      "\r\n"
      "001002,\"say \"\"hi\"\"\", trailing \r\n"
      "001003,,\n"
      "001004,last,no line break at the end");
  ASSERT_EQ(table.error, "");
  ASSERT_EQ(table.rows.size(), 5u);
  EXPECT_EQ(table.rows[0].cells, (Cells{"number", "name", "note"}));
  EXPECT_EQ(table.rows[1].cells, (Cells{"001001", "Abbott, Alice", "two\r\nlines"}));
  EXPECT_EQ(table.rows[2].cells, (Cells{"001002", "say \"hi\"", " trailing "}));
  EXPECT_EQ(table.rows[3].cells, (Cells{"001003", "", ""}));
  EXPECT_EQ(table.rows[4].cells, (Cells{"001004", "last", "no line break at the end"}));
  const std::pair<int, int> lines[] = {{1, 1}, {2, 3}, {5, 5}, {6, 6}, {7, 7}};
  for (size_t i = 0; i < table.rows.size(); ++i) {
    EXPECT_EQ(table.rows[i].first_line, lines[i].first) << "row " << i;
    EXPECT_EQ(table.rows[i].last_line, lines[i].second) << "row " << i;
  }
}

TEST(CsvReader, NamesTheLineOfWhatItCannotRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"a,b\r\nc,d\"e\r\n", "line 2: "},                  // a quote inside a cell that is not quoted
      {"a,b\r\n\"c\"d,e\r\n", "line 2: "},                // text after the closing quote
      {"a,b\r\nc,d\r\n\"never\r\nends\r\n", "line 3: "},  // a quoted cell that does not end
  };
  for (const auto& [text, line] : cases) {
    const CsvTable table = read_csv(text);
    EXPECT_EQ(table.error.rfind(line, 0), 0u) << text << " gave " << table.error;
  }
  EXPECT_EQ(read_csv("").rows.size(), 0u);
  EXPECT_EQ(read_csv("\xEF\xBB\xBF").error, "");
}

TEST(CsvWriter, QuotesWhatNeedsItAndReadsBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"Abbott, Alice", "\"Abbott, Alice\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"    AUTO", "\"    AUTO\""},
      {"Mu\xC3\xB1oz", "Mu\xC3\xB1oz"},
  };
  Cells cells;
  for (const auto& [cell, written] : cases) {
    std::string out;
    append_csv_cell(out, cell);
    EXPECT_EQ(out, written);
    cells.emplace_back(cell);
  }
  std::string row;
  append_csv_row(row, cells);
  ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
  const CsvTable table = read_csv(row);
  ASSERT_EQ(table.rows.size(), 1u) << table.error;
  EXPECT_EQ(table.rows[0].cells, cells);
}

TEST(Cp437Text, AccentedNamesBothWays) {
  // Code page 437: é 82h, ü 81h, ñ A4h, Ö 99h, ç 87h, Å 8Fh, ß E1h.
  const std::pair<const char*, const char*> cases[] = {
      {"Ren\xC3\xA9 M\xC3\xBCller", "Ren\x82 M\x81ller"},
      {"Mu\xC3\xB1oz \xC3\x96zg\xC3\xBCr", "Mu\xA4oz \x99zg\x81r"},
      {"Fran\xC3\xA7ois \xC3\x85sa Stra\xC3\x9F"
       "e",
       "Fran\x87ois \x8Fsa Stra\xE1"
       "e"},
  };
  for (const auto& [utf8, cp437] : cases) {
    std::string problem;
    EXPECT_EQ(cp437_of_utf8(utf8, problem), std::optional<std::string>(cp437)) << problem;
    EXPECT_EQ(utf8_of_cp437(cp437), utf8);
  }
}

TEST(Cp437Text, RefusesWhatTheCodePageCannotHold) {
  const std::pair<const char*, const char*> cases[] = {
      {"price \xE2\x82\xAC", "\"\xE2\x82\xAC\" is no character of the code page"},  // the euro sign
      {"cut \xC3", "byte 5 (C3h) is no UTF-8"},
      {"stray \x80", "byte 7 (80h) is no UTF-8"},
      {"overlong \xC0\xAF", "byte 10 (C0h) is no UTF-8"},
      {"tab\there", "a control character (a line break?) has no place in it"},
  };
  for (const auto& [utf8, reason] : cases) {
    std::string problem;
    EXPECT_EQ(cp437_of_utf8(utf8, problem), std::nullopt) << utf8;
    EXPECT_EQ(problem, reason);
  }
}

TEST(Cp437Text, OutsideTextIsShownWithoutItsControls) {
  const std::pair<const char*, const char*> cases[] = {
      {"M\xC3\xBCller, Ren\xC3\xA9", "M\xC3\xBCller, Ren\xC3\xA9"},
      {"\x1B[2Jcleared", "\\x1B[2Jcleared"},  // an escape sequence
      {"tab\there", "tab\\x09here"},
      {"eight-bit \xC2\x9B"
       "2J",
       "eight-bit \\xC2\\x9B2J"},  // C1: the terminal's one-byte escape
      {"bad \xFF", "bad \\xFF"},
      {"back\\slash", "back\\x5Cslash"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text), shown) << text;
}

TEST(PayrollCells, DatesAsSpreadsheetsReadThemAndAsTheScreensTypeThem) {
  const std::pair<const char*, int32_t> dates[] = {
      {"1900-01-01", 1},     {"1900-02-29", 60},  {"1999-12-31", 36525}, {"2000-01-01", 36526},
      {"2026-12-18", 46373}, {"12.18.26", 46373}, {"02/29/00", 60},      {"", 0},
  };
  for (const auto& [cell, day] : dates) {
    std::string problem;
    EXPECT_EQ(day_number_of(cell, problem), std::optional<int32_t>(day)) << cell << ": " << problem;
    if (day > 0 && cell[4] == '-') {
      EXPECT_EQ(date_cell(day), cell);
    }
  }
  EXPECT_EQ(date_cell(0), "");
  for (const char* bad : {"2000-02-29", "2026-13-01", "2026-04-31", "2100-01-01", "1899-12-31", "18.12.2026",
                          "12/18/2026", "2026-1-5", "12.18/26"}) {
    std::string problem;
    EXPECT_EQ(day_number_of(bad, problem), std::nullopt) << bad;
    EXPECT_NE(problem, "") << bad;
  }
}

TEST(PayrollCells, NumbersWithAPointAndTheirDecimals) {
  const std::tuple<double, int, const char*> cases[] = {
      {18.5, 4, "18.5000"}, {1.235, 2, "1.24"}, {-1.235, 2, "-1.24"},         {-0.004, 2, "0.00"},
      {9.999, 2, "10.00"},  {40.0, 0, "40"},    {1234567.5, 2, "1234567.50"},
  };
  for (const auto& [value, decimals, cell] : cases) EXPECT_EQ(number_cell(value, decimals), cell) << value;
}

}  // namespace
}  // namespace kit
