// Post Payroll (program 14 of the payroll module, "Post Payroll", version 02.02): the
// operator chooses a posting date and an employee, the program finds the employee's
// posting for the date or makes a new one, and the operator enters its pay lines or
// its deduction lines, one line a screen row. This is the frame: start-up with the
// control values and the decimals of the forms, the menu with its two switches
// (confirm new postings, show the status), the posting date, the employee by number or
// by name, and the posting's header; the line entries are pay_line_entry.h and
// deduction_line_entry.h.
//
// The employee record stays locked from its choice until the operator moves to another
// employee or leaves the entry run, whichever way that happens.
#pragma once

#include <cstdint>

namespace posting {

// The program table's entry; leaves through the module menu, never returns.
int16_t post_payroll_program();

}  // namespace posting
