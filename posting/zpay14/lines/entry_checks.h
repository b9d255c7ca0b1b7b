// The checks and proposals both line entries of Post Payroll make against the company's
// tables: a department in the department index, a workers' compensation code and a
// union in the code index (a union n is kept there under "~~~" and n in three digits),
// and the proposed amounts of a deduction for the chosen employee (its deduction
// entries are read from file 16, opened for the computation and closed after it).
#pragma once

#include <cstdint>
#include <string>

#include "posting/zpay14/lines/deduction_amounts.h"
#include "posting/zpay14/post_payroll_state.h"

namespace posting {

// Union numbers a line can carry: 0 (none) or 1 to 255, the numbers the stored byte and
// the code index's three digits can hold.
constexpr int kHighestUnion = 255;

// Whether a department code (8 characters) or a workers' compensation code (6) is a key
// of its index. A blank code is no key.
bool department_exists(const PostPayroll& state, const std::string& department);
bool compensation_code_exists(const PostPayroll& state, const std::string& code);

// The union's entry in file 09: false when there is none (the entry is left in file
// 09's buffer otherwise), with its union class.
bool find_union(const PostPayroll& state, int union_number, int& union_class);

// The proposed amounts of deduction `deduction` for the chosen employee. Message 62
// for a number outside 1 to the highest deduction, 185 for a deduction not in use;
// then non-zero, and `not_on_file` (when given) is set; a failed read gives its status
// (shown where it happened). The deduction's record is left in file 06's buffer and,
// unless `quiet`, shown in form 26.
int16_t compute_deduction_amounts(const PostPayroll& state, int32_t deduction, bool quiet,
                                  DeductionAmounts& out, bool* not_on_file = nullptr);

}  // namespace posting
