// The automatic posting run on the files: the employees of the selection in employee-
// number order, each read, locked, read again under the lock, its header for the date
// searched, its plan made and checked against the room left in files 13 and 14, and
// then posted: the header created if needed, every planned line linked into its chain
// with the header's totals written after it. The locks of an employee and its header
// are released however its posting ends.
//
// An employee another station holds locked is skipped (it is being posted or worked
// on there). A run ends after the to-employee, or at the first employee for whom a file
// is too full (nothing of that employee written) or a read or write failed (what had
// been written for that employee is taken back, so its header, chains and totals are
// as they were before it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "posting/zpay13/autopost_plan.h"
#include "posting/payroll_control.h"
#include "payroll/posting_chains.h"

namespace posting {

struct AutopostFiles {
  payroll::PostingFiles chains;  // files 01, 13, 14
  int16_t employee_index = -1;   // file 02
  int16_t pay_codes = -1;        // file 05
  int16_t deductions = -1;       // file 06
  int16_t entries = -1;          // file 16
};

enum class EmployeeOutcome {
  posted,            // its header and lines are written (possibly nothing was due)
  posting_exists,    // its posting for the date exists and nothing is left to add to it
  not_selected,      // outside the selection
  locked_elsewhere,  // another station holds the employee or its header
  closed,            // its header for the date is closed
  header_file_full,  // file 13 has no room for its header: the run ends
  line_file_full,    // file 14 has no room for all its lines: the run ends
  failed,            // a read or write failed (shown where it happened, the employee's
                     // posting taken back): the run ends
};
// Whether the outcome ends the run.
bool ends_run(EmployeeOutcome outcome);

// What the run tells the screen as it goes.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The employee is locked and about to be posted.
  virtual void posting(const std::string& employee_number) {}
  // The employee is done, with its outcome (employees outside the selection included).
  virtual void done(const std::string& employee_number, EmployeeOutcome outcome) {}
};

struct RunSummary {
  int posted = 0;
  int skipped_existing = 0;
  int skipped_locked = 0;
  int skipped_closed = 0;
  EmployeeOutcome ended_by = EmployeeOutcome::posted;  // posted: the run reached its end
  std::string last_employee;                           // the employee that ended it
};

class AutopostRun {
 public:
  AutopostRun(const AutopostFiles& files, const PayrollControl& control, const AutopostSelection& selection,
              int32_t date_of_day)
      : files_(files), control_(control), selection_(selection), date_of_day_(date_of_day) {}

  // Every employee of the employee-number index from the from-employee to the
  // to-employee, until one ends the run.
  RunSummary run(RunObserver& observer);
  // One employee, at its record of file 01.
  EmployeeOutcome post_employee(int32_t employee_record, RunObserver& observer);

 private:
  const AutopostFiles& files_;
  const PayrollControl& control_;
  const AutopostSelection& selection_;
  int32_t date_of_day_;
};

}  // namespace posting
