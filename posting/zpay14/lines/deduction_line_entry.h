// Deduction line entry of Post Payroll: the operator enters deduction lines for the
// employee's posting on the 13 line rows: the deduction number, its two amounts
// (proposed from the employee's deduction entries or the deduction table, with a
// warning when an amount passes the employee's limit), the cost assignment and a
// confirmation. A line identical to one the posting has adds its amounts to it.
#pragma once

#include <cstdint>

#include "posting/zpay14/post_payroll_state.h"

namespace posting {

// REQUIRES as enter_pay_lines. Returns kEntryBack, kEntryNextEmployee or kEntryStop.
int16_t enter_deduction_lines(PostPayroll& state);

}  // namespace posting
