// zpaykit import employees: employees and their standing pay from a CSV file with the
// columns of the employee list (kit/payroll_csv.h) into the company of the installation
// named by AUSER, stations running or not. An employee whose number is on file is
// updated in the columns the file has; any other is added, its missing columns blank
// or 0. Every row is checked first as the screens check typed values, and against the
// company's tables; a file with any bad row writes nothing. The writes go through the
// record file manager: each employee's record is locked while it is changed, and adds
// keep the employee-number and name indexes.
//
// Each employee is one change of the station's undo journal (TERMNO's console): its
// record and keys are written whole or not at all, also when the process dies. A
// process killed while it writes leaves the employees before it as the file has them
// and the rest as they were, once the next program that opens the files has rolled
// back the one under way; the same file imported again finishes the work. One change
// for the whole import would hold the employee file's header and the indexes' first
// nodes for all of it, while it waits for employees that posting stations hold (and
// they, holding one, wait for the index): each employee one change keeps stations
// working. Without a journal (another process holds its console's) nothing is written.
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
