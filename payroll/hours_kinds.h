// The hours kinds of the pay codes (pay code field 358, 0 to 9): which of a posting
// header's hours totals a pay line's hours are added to. Kinds 0 and 5 are regular hours
// (header field 264), 1 and 6 overtime (265), 2 and 7 premium (266); 3, 4, 8, 9 and any
// other value count in none of them.
#pragma once

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace payroll {

// The header totals field of the kind's hours, 0 for none.
constexpr int16_t hours_total_field(int hours_kind) {
  switch (hours_kind) {
    case 0:
    case 5:
      return header_field::kRegularHours;
    case 1:
    case 6:
      return header_field::kOvertimeHours;
    case 2:
    case 7:
      return header_field::kPremiumHours;
    default:
      return 0;
  }
}

constexpr bool is_regular_kind(int hours_kind) {
  return hours_total_field(hours_kind) == header_field::kRegularHours;
}
constexpr bool is_overtime_kind(int hours_kind) {
  return hours_total_field(hours_kind) == header_field::kOvertimeHours;
}
constexpr bool is_premium_kind(int hours_kind) {
  return hours_total_field(hours_kind) == header_field::kPremiumHours;
}

}  // namespace payroll
