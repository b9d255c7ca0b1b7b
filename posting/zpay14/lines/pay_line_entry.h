// Pay line entry of Post Payroll: once the employee's posting for the date is ready, the
// operator enters pay lines on the 13 line rows: the pay code, the work date, the cost
// assignment, clock times or hours, the rate, units and unit rate, and a confirmation,
// each item asked only when the pay code's entry switch for it is on. The entry proposes
// rates (overtime with the tip credit, salaries prorated by the hours), warns when the
// day or week is already over the employee's overtime threshold, cuts a line at the
// threshold and proposes the rest on the overtime pay code, keeps the posting's totals
// and posts the pay code's linked deduction with the line.
#pragma once

#include <cstdint>

#include "posting/zpay14/post_payroll_state.h"

namespace posting {

// REQUIRES: the employee is locked and state.header is its header for the date, in
// file 13's buffer. Returns kEntryBack (back from the pay code), kEntryNextEmployee ("Q"
// typed as pay code) or kEntryStop (file 14 is full).
int16_t enter_pay_lines(PostPayroll& state);

}  // namespace posting
