// The amounts a deduction line is proposed for an employee: from the employee's
// deduction entries for the deduction (the first that has amounts gives them, the
// first that has limits gives those, all of them add their to-date sums, and so do the
// posting's own lines of the deduction), else from the deduction table, cut so that
// the to-date sum does not pass the limit, never negative.
#pragma once

#include <cstdint>
#include <vector>

namespace posting {

// What one of the employee's deduction entries (file 16) holds for the computation.
struct DeductionEntryValues {
  double amount1 = 0, amount2 = 0;    // fields 302, 305: per period
  double limit1 = 0, limit2 = 0;      // fields 306, 307: 0 none
  double to_date1 = 0, to_date2 = 0;  // fields 299, 300
};

struct DeductionAmounts {
  double amount1 = 0, amount2 = 0;
  double own1 = 0;                    // amount 1 before the limit cut (0 when negative)
  double to_date1 = 0, to_date2 = 0;  // sums over the entries and the posting's lines
  double limit1 = 0, limit2 = 0;
  bool has_entry = false;
};

// What the posting being entered already holds of the deduction: the sums of its lines'
// amounts 1 and 2.
struct PostedAmounts {
  double amount1 = 0, amount2 = 0;
};

// `entries` are the employee's entries for the deduction in chain order; `table1`
// and `table2` the deduction's default amounts (fields 149, 158); a cut amount is
// rounded to `decimals`.
DeductionAmounts deduction_amounts(const std::vector<DeductionEntryValues>& entries, double table1,
                                   double table2, uint8_t decimals, const PostedAmounts& posted = {});

// An amount cut so that its to-date sum reaches the limit and no further (a limit of 0
// is none), the cut rounded to `decimals`.
double amount_within_limit(double amount, double to_date, double limit, uint8_t decimals);

// Whether an amount with its to-date sum passes a limit (a limit of 0 is none): the
// warning of the deduction entry.
bool passes_limit(double amount, double to_date, double limit);

}  // namespace posting
