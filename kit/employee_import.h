// zpaykit import employees: employees and their standing pay from a CSV file with the
// columns of the employee list (kit/payroll_csv.h) into the company of the installation
// named by AUSER, stations running or not. An employee whose number is on file is
// updated in the columns the file has; any other is added, its missing columns blank
// or 0. Every row is checked first as the screens check typed values, and against the
// company's tables; a file with any bad row writes nothing. The writes go through the
// record file manager: each employee's record is locked while it is changed, and adds
// keep the employee-number and name indexes.
//
// All or nothing holds for bad rows, not for a process that dies while it writes: the
// employees written before that stay written, whole; the one being written is left as
// the record file manager leaves an add or a put cut short (zpaycheck names what is
// out of step); the rest are untouched. The same file imported again writes what is
// missing, a row already written being an update to the same values.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct ImportRun {
  int status = 0;                  // 0 written (or checked, for a dry run), 1 refused, 2 unreadable
  std::vector<std::string> lines;  // what to say, one line each: bad rows, then the outcome
};

// REQUIRES: `company` is a company code of two characters.
ImportRun import_employees(const std::string& csv_file, const std::string& company, bool dry_run);

}  // namespace kit
