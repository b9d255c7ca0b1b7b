// The deductions of an employee as the posting programs read them: a deduction record
// of file 06 (read without a lock; one not in use stays empty) and the employee's
// deduction entries of file 16, chained from employee field 8 along entry field 6 in
// ascending deduction number, each with its deduction record. Also whether a table
// record (a pay code or a deduction) is in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace payroll {

struct DeductionData {
  bool in_use = false;
  int16_t calculation_code1 = 0, calculation_code2 = 0;  // 148, 157
  double amount1 = 0, amount2 = 0;                       // 149, 158
};

struct DeductionEntry {
  int16_t deduction = 0;              // 294
  std::string code;                   // 301, as stored
  std::string department;             // 48, as stored
  int union_number = 0;               // 290
  double to_date1 = 0, to_date2 = 0;  // 299, 300
  double amount1 = 0, amount2 = 0;    // 302, 305
  double limit1 = 0, limit2 = 0;      // 306, 307
  DeductionData table;                // the deduction record (empty when not in use)
  bool already_posted = false;        // the automatic posting's plan: the header holds a line
                                      // of this deduction, department and union
};

// Whether table record `record` is in use: 0 with the answer, or the status of a mark
// that cannot be read (shown): a read failure is no "not in use". A record number
// below 1 is not in use.
int16_t table_record_in_use(int16_t handle, int32_t record, bool& used);

// Deduction `number` into `out` (empty when not in use): 0 or the status (shown).
int16_t read_deduction(int16_t deductions, int16_t number, DeductionData& out);

// The employee's deduction entries along the chain of file 16 from `first`, each with
// its deduction record of file 06. 0 or the status (shown); a chain that leaves the
// file, meets a free record or goes round is damaged.
int16_t read_deduction_entries(int16_t entries, int16_t deductions, int32_t first,
                               std::vector<DeductionEntry>& out);

}  // namespace payroll
