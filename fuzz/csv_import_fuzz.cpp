// Fuzz target: a CSV file given to zpaykit import employees, as far as it is read before
// any file of the installation is: the rows and their lines (libcsv inside, the
// byte-order mark, the line numbers and the error line around it), each cell's text
// into the code page, and each cell as a date. Any bytes give rows or an error line,
// never a read outside a cell or a row whose lines run backwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/cp437_text.h"
#include "kit/csv_table.h"
#include "kit/payroll_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kit::CsvTable table = kit::read_csv(text);
  int previous_last = 0;
  for (const kit::CsvRow& row : table.rows) {
    if (row.first_line < 1 || row.last_line < row.first_line || row.first_line < previous_last) std::abort();
    previous_last = row.last_line;
    for (const std::string& cell : row.cells) {
      std::string problem;
      const std::optional<std::string> cp437 = kit::cp437_of_utf8(cell, problem);
      // The code page's text shows again as the same UTF-8.
      if (cp437 && kit::utf8_of_cp437(*cp437) != cell) std::abort();
      if (!cp437 && problem.empty()) std::abort();
      const std::optional<int32_t> day = kit::day_number_of(cell, problem);
      if (day && *day > 0 && kit::day_number_of(kit::date_cell(*day), problem) != day) std::abort();
    }
  }
  return 0;
}
