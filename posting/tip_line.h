// What a tip line pays. A tip code (pay code class "T") pays the tipped hours of its
// line at its tip rate (the pay code's default unit rate), and nothing besides: the
// line carries the hours, in decimal hours, as its units and the tip rate as its unit
// rate, under amount rule "T". The pay code's default rate is no part of it, and no
// rate is computed for it from the employee's pay; a rate is paid on a tip line only
// where its pay code asks the clerk for one and one is typed. The automatic posting
// pays a tip line so from the standing hours, the interactive posting from the hours
// entered, and both through this.
#pragma once

#include <cstdint>

namespace posting {

inline constexpr char kTipClass = 'T';     // pay code field 113
inline constexpr char kTipLineRule = 'T';  // line field 287

// The tipped hours (decimal) at the tip rate, rounded half up to the amount decimals.
double tip_line_amount(double tipped_hours, double tip_rate, uint8_t amount_decimals);

}  // namespace posting
