// The print form of a typed value (see print_value.h).
#include "values/print_value.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "values/calendar.h"
#include "values/format_engine.h"
#include "values/number_format.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace values {
namespace {

constexpr int kAmountDecimals = 4;

// Amounts: rounded to 4 decimals; 'Z' and 'F' print a zero as nothing; 'D' and 'F'
// print one position narrower in the page writer's forms, with the sign inverted in
// every mode of a letter, and mark a negative amount by "CR", parentheses or nothing
// for the selectors -4 to -6.
void format_amount_text(const PrintForm& form, double amount, int16_t selector, char* out, size_t capacity) {
  const bool credit_style = form.style == 'D' || form.style == 'F';
  // Rounding comes before the zero test so that a tiny rest such as 0.00004 also counts as zero
  // and is suppressed.
  round_decimal(&amount, kAmountDecimals, kRoundHalfUp);
  if (amount == 0.0 && (form.style == 'Z' || form.style == 'F')) return;
  int width = form.width;
  // The position given up here makes room for the mark: for -12.5 with 2 decimals in width 8,
  // format_amount gets 7 and writes " 12.50-"; dropping the sign and adding "CR" gives " 12.50CR",
  // eight characters again.
  if (credit_style && selector < kAlignmentSelector) {
    --width;
    // Selectors below -6 repeat the group above them with the sign turned: -8 becomes -4, so a
    // positive amount is then the one marked "CR".
    if (selector < -6) {
      amount = -amount;
      selector = static_cast<int16_t>(selector + 4);
    }
  }
  // The lower bound of 0 matters because a width of -1 would turn into 255 in the cast.
  format_amount(amount, out, capacity, static_cast<uint8_t>(std::max(width, 0)), form.decimals,
                form.rounding);
  if (!credit_style || amount >= 0.0 || selector < -6 || selector > -4) return;
  const size_t length = std::strlen(out);
  if (length > 0) out[length - 1] = '\0';
  // A second buffer is needed because out is the source text; formatting it into itself would
  // overwrite characters still to be read.
  char marked[kPrintValueTextSize] = {};
  if (selector == -4) format_text(marked, sizeof marked, "%sCR", {out});
  if (selector == -5) format_text(marked, sizeof marked, "(%s)", {out});
  // Selector -6 has no mark, so out keeps the text with its last character removed.
  if (selector != -6) format_text(out, capacity, "%s", {marked});
}

}  // namespace

void read_program_value(const uint8_t* bytes, size_t text_limit, char type, bool variable,
                        ProgramValue& value) {
  // Resetting first matters because each type fills only one member, while format_print_text tests
  // the integer for zero suppression.
  value = ProgramValue{};
  switch (type) {
    case kTypeDouble:
    case kTypeAmount:
      std::memcpy(&value.real, bytes, sizeof value.real);
      break;
    case kTypeDayNumber:
      if (variable) {
        double day_number = 0.0;
        std::memcpy(&day_number, bytes, sizeof day_number);
        // A program variable holds the day number as a double; it is clamped first because casting
        // a double outside the int32_t range is undefined.
        value.integer = static_cast<int32_t>(std::clamp(day_number, double{INT32_MIN}, double{INT32_MAX}));
      } else {
        std::memcpy(&value.integer, bytes, sizeof value.integer);
      }
      break;
    case kTypeInteger: {
      // Only two bytes belong to the value; going through int16_t also carries the sign into the
      // wider integer.
      int16_t integer = 0;
      std::memcpy(&integer, bytes, sizeof integer);
      value.integer = integer;
      break;
    }
    case kTypeLong:
      std::memcpy(&value.integer, bytes, sizeof value.integer);
      break;
    case kTypeByte:
      value.integer = bytes[0];
      break;
    default:
      // The scan stops at a zero byte or at text_limit, so an unterminated field is not read past
      // its end.
      std::memcpy(
          value.text, bytes,
          strnlen(reinterpret_cast<const char*>(bytes), std::min(text_limit, kPrintValueTextSize - 1)));
      break;
  }
}

void format_print_text(const PrintForm& form, const ProgramValue& value, int16_t selector, char* out,
                       size_t capacity) {
  if (capacity == 0) return;
  // Suppressed zeros and unknown types write nothing further, so the empty text set here is their
  // result.
  out[0] = '\0';
  if (selector == kAlignmentSelector) {
    format_text(out, capacity, "%*r", {form.width, 'X'});
    return;
  }
  // This looks at the integer member only; amounts are suppressed in format_amount_text after
  // rounding.
  const bool zero_suppressed = value.integer == 0 && form.style == 'Z';
  // The integer formatters take an 8-bit width; without the clamp 300 would wrap to 44.
  const auto width = static_cast<uint8_t>(std::clamp(form.width, 0, 255));
  switch (form.type) {
    case kTypeDouble:
    case kTypeAmount:
      format_amount_text(form, value.real, selector, out, capacity);
      break;
    case kTypeInteger:
      if (!zero_suppressed)
        format_int(static_cast<int16_t>(value.integer), out, capacity, width, form.decimals);
      break;
    case kTypeLong:
      if (!zero_suppressed) format_long(value.integer, out, capacity, width, form.decimals);
      break;
    case kTypeDayNumber:
      if (!zero_suppressed) format_text(out, capacity, "%-*s", {form.width, days_to_date(value.integer)});
      break;
    case kTypeByte:
      if (!zero_suppressed) format_text(out, capacity, "%*d", {form.width, static_cast<int>(value.integer)});
      break;
    case kTypeText:
    case kTypeCharacters:
      // The width is only a minimum here: shorter texts are padded on the right, longer ones are
      // not cut to it.
      format_text(out, capacity, "%-*s", {form.width, value.text});
      break;
    default:
      break;
  }
}

}  // namespace values
