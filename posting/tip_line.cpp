// What a tip line pays (see tip_line.h).
#include "posting/tip_line.h"

#include "posting/payroll_control.h"

namespace posting {

double tip_line_amount(double tipped_hours, double tip_rate, uint8_t amount_decimals) {
  return round_to(tipped_hours * tip_rate, amount_decimals);
}

}  // namespace posting
