// The proposed amounts of a deduction line (see deduction_amounts.h).
#include "posting/zpay14/lines/deduction_amounts.h"

#include "values/round_decimal.h"

namespace posting {

// The cut can come out negative when the to-date sum is already beyond the limit: limit 500 with
// 520 to date gives -20. It is not raised to 0 here; deduction_amounts does that after both cuts.
double amount_within_limit(double amount, double to_date, double limit, uint8_t decimals) {
  if (!passes_limit(amount, to_date, limit)) return amount;
  double cut = limit - to_date;
  values::round_decimal(&cut, decimals, 'N');
  return cut;
}

bool passes_limit(double amount, double to_date, double limit) {
  return limit > 0 && to_date + amount > limit;
}

DeductionAmounts deduction_amounts(const std::vector<DeductionEntryValues>& entries, double table1,
                                   double table2, uint8_t decimals, const PostedAmounts& posted) {
  DeductionAmounts out;
  out.to_date1 = posted.amount1;
  out.to_date2 = posted.amount2;
  for (const DeductionEntryValues& entry : entries) {
    // Amounts 1 and 2 are taken as a pair. An entry with 12 and 0 settles both, so a later entry's
    // 30 and 5 is ignored and amount 2 stays 0. The limits below follow the same rule, and may
    // come from a different entry than the amounts.
    if (out.amount1 == 0 && out.amount2 == 0) {
      out.amount1 = entry.amount1;
      out.amount2 = entry.amount2;
    }
    if (out.limit1 == 0 && out.limit2 == 0) {
      out.limit1 = entry.limit1;
      out.limit2 = entry.limit2;
    }
    out.to_date1 += entry.to_date1;
    out.to_date2 += entry.to_date2;
    out.has_entry = true;
  }
  if (out.amount1 == 0 && out.amount2 == 0) {
    out.amount1 = table1;
    out.amount2 = table2;
  }
  // Must be taken before the cut, which overwrites amount 1.
  out.own1 = out.amount1 > 0 ? out.amount1 : 0;  // a negative amount is none
  if (out.has_entry) {
    out.amount1 = amount_within_limit(out.amount1, out.to_date1, out.limit1, decimals);
    out.amount2 = amount_within_limit(out.amount2, out.to_date2, out.limit2, decimals);
  }
  if (out.amount1 < 0) out.amount1 = 0;
  if (out.amount2 < 0) out.amount2 = 0;
  return out;
}

}  // namespace posting
