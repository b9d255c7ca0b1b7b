// The posting header file (file 13) as the posting programs write it: a new header's
// first values and its owner, the totals each added line leaves in it, and the last
// posting date kept in record 0.
// A new header is prepared in the file's buffer in two steps, because the interactive
// posting shows the prepared header for changes before it asks for its owner:
//   1. start_new_header clears the buffer and puts the source "    AUTO" (262), no
//      department required (263 "N"), the weeks (272) and work days (273) in period;
//   2. put_header_owner puts the employee's record (5), number (16) and selection
//      number 3 (50, int16 as in the employee record) and the posting date (275).
// The header is then linked into the employee's chain (posting_chains.h).
#pragma once

#include <cstdint>

#include "payroll/employee_record.h"

namespace payroll {

// The hours totals (in the hours form of the payroll control record) and the pay.
struct HeaderTotals {
  double regular_hours = 0, overtime_hours = 0, premium_hours = 0;  // 264, 265, 266
  double gross = 0, net = 0;                                        // 268, 269
};

void start_new_header(int16_t headers, double weeks, double work_days);
void put_header_owner(int16_t headers, const EmployeeRecord& employee, int32_t posting_date);

// The totals of the header in the file's buffer.
HeaderTotals header_totals(int16_t headers);
// Puts the totals and sets both calculation statuses (276, 277) to 0, as every added
// line does: 0 or the status of the first put that failed.
int16_t put_header_totals(int16_t headers, const HeaderTotals& totals);

// The last posting date kept in record 0 of file 13 (0 when none or unreadable).
int32_t last_posting_date(int16_t headers);
// Stores it as an add changes record 0: under the lock of record 0, read, put, write.
// 0 or the status (shown where it happened).
int16_t store_last_posting_date(int16_t headers, int32_t posting_date);

}  // namespace payroll
