// Hours of the posting programs (see posting_hours.h).
#include "posting/posting_hours.h"

#include <cmath>
#include <cstdio>

#include "values/decimal_reader.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace posting {
namespace {

constexpr double kMinutesPerHour = 60;
constexpr double kHundredths = 100;

double rounded(double value, uint8_t decimals, char mode = values::kRoundHalfUp) {
  values::round_decimal(&value, decimals, mode);
  return value;
}

double whole_part(double value) {
  return rounded(value, 0, values::kTruncate);
}

// An h.mm value whose minutes reached 60 by rounding carries them into the hour.
double carry_minutes(double hours_form) {
  const double whole = whole_part(hours_form);
  // The minutes are rounded before the test because the fraction is binary: 7.60 - 7 falls just
  // short of 0.60 and would miss the carry to 8.00.
  const double minutes = rounded(std::fabs(hours_form - whole) * kHundredths, 0);
  if (minutes < kMinutesPerHour) return hours_form;
  // The sign comes from the full value, since the whole part is zero below one hour: -0.60 has 60
  // minutes and becomes -1.00.
  const double sign = hours_form < 0 ? -1 : 1;
  return whole +
         sign * (std::floor(minutes / kMinutesPerHour) + std::fmod(minutes, kMinutesPerHour) / kHundredths);
}

}  // namespace

double hours_to_decimal(const HoursRules& rules, double hours) {
  if (!rules.hours_and_minutes) return hours;
  const double whole = whole_part(hours);
  // 7.30 gives 7 + 30 / 60 = 7.5. The result is not rounded here; add_hours rounds the sum
  // instead.
  return whole + (hours - whole) * kHundredths / kMinutesPerHour;
}

double decimal_to_hours(const HoursRules& rules, double decimal_hours) {
  if (!rules.hours_and_minutes) return decimal_hours;
  const double whole = whole_part(decimal_hours);
  const double hours = whole + (decimal_hours - whole) * kMinutesPerHour / kHundredths;
  // Only the interactive program goes on to whole minutes: 7.999 is 7.5994 at this point, rounds
  // to 7.60 and is carried to 8.00.
  if (rules.program == PostingProgram::automatic) return hours;
  return carry_minutes(rounded(hours, 2));
}

double add_hours(const HoursRules& rules, double a, double b) {
  if (!rules.hours_and_minutes) return rounded(a + b, 4);
  // Adding h.mm values directly would count minutes as hundredths: 7.45 + 1.30 would be 8.75,
  // while 7.75 + 1.5 = 9.25 converts back to 9.15.
  return decimal_to_hours(rules, rounded(hours_to_decimal(rules, a) + hours_to_decimal(rules, b), 4));
}

std::string format_hours(const HoursRules& rules, double value, int width) {
  const char sign = value < 0 ? '-' : ' ';
  if (value < 0) value = -value;
  double whole = whole_part(value);
  const double fraction = value - whole;
  const bool as_minutes = width < 0 ? rules.hours_and_minutes : rules.show_as_minutes;
  const int field = width < 0 ? -width : width;
  char text[128];
  if (as_minutes) {
    // The fraction already holds minutes when values are kept as h.mm, so it is scaled by 100; a
    // decimal fraction is scaled by 60.
    double minutes = rounded(fraction * (rules.hours_and_minutes ? kHundredths : kMinutesPerHour), 0);
    if (minutes >= kMinutesPerHour) {
      whole += std::floor(minutes / kMinutesPerHour);
      minutes = std::fmod(minutes, kMinutesPerHour);
    }
    // The colon, two minute digits and the sign take four characters. The width is a minimum, so a
    // longer number widens the text and is not cut.
    std::snprintf(text, sizeof text, "%*.0f:%02.0f%c", field - 4, whole, minutes, sign);
  } else if (rules.hours_and_minutes) {
    const double decimal_fraction = rounded(rounded(fraction * kHundredths, 0) / kMinutesPerHour, 4);
    std::snprintf(text, sizeof text, "%*.4f%c", field - 1, whole + decimal_fraction, sign);
  } else {
    std::snprintf(text, sizeof text, "%*.4f%c", field - 1, value, sign);
  }
  return text;
}

double parse_hours(const HoursRules& rules, std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  // The sign is taken off before the split so that it applies to hours and minutes together. A
  // minus at both ends still negates once.
  if (!text.empty() && text.back() == '-') {
    negative = true;
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  double value = 0;
  if (!rules.hours_and_minutes) {
    value = rounded(values::read_decimal(text), 4);
  } else {
    const size_t split = text.find_first_of(":;.");
    const std::string_view hours_text = text.substr(0, split);
    std::string minutes_text(split == std::string_view::npos ? std::string_view() : text.substr(split + 1));
    if (minutes_text.size() == 1 && minutes_text[0] >= '0' && minutes_text[0] <= '9') minutes_text += '0';
    // The minutes are a whole number; what follows its digits is not part of it.
    const size_t digits = minutes_text.find_first_not_of("0123456789");
    if (digits != std::string::npos) minutes_text.erase(digits);
    const double hours = std::trunc(values::read_decimal(hours_text));
    double minutes = values::read_decimal(minutes_text);
    // For "7:75" one hour is carried and 15 minutes stay, which gives 8.15.
    const double carried = std::floor(minutes / kMinutesPerHour);
    minutes -= carried * kMinutesPerHour;
    value = rounded(hours + carried + minutes / kHundredths, 2);
  }
  if (!std::isfinite(value)) value = 0;
  return negative ? -value : value;
}

}  // namespace posting
