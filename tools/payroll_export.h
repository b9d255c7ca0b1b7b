// The lists zpayexport writes: postings (one row per posting line, with its posting and
// employee), employees, pay codes and deductions (the columns of kit/payroll_csv.h), as
// CSV in UTF-8, read from the company's files while stations work: every record is read
// with the waiting get, so a record another station holds is waited for, never skipped.
// Rows are written as they are read; memory does not grow with the files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tools {

struct ExportChoice {
  std::string list;       // "postings", "employees", "paycodes", "deductions"
  int32_t from_date = 0;  // postings: posting dates, both ends included
  int32_t to_date = INT32_MAX;
  // Postings: employee numbers (6 characters, blank-padded), both ends included.
  std::string from_employee = "      ";
  std::string to_employee = "\xff\xff\xff\xff\xff\xff";
};

// The columns of the postings list, its header row.
extern const char* const kPostingColumns[];

// Writes the list of company `company` to `out`; `progress` hears how far it is. ""
// when written, else one line of what stopped it.
std::string export_list(const std::string& company, const ExportChoice& choice, std::FILE* out,
                        const std::function<void(const std::string&)>& progress);

}  // namespace tools
