// The print text of a layout's field item: its value, from the bound program variable
// (or its slot) or from the current record of its data file, formatted by data type,
// print length, decimals, rounding mode and print style, in the form the page
// writer's mode asks for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/status.h"

namespace report {

// Selector of the form-alignment pattern (mode 'X'); every other mode m prints with
// -(m + 3).
constexpr int16_t kAlignmentPattern = -2;
constexpr int16_t print_selector(char mode) {
  return mode == 'X' ? kAlignmentPattern : static_cast<int16_t>(-(static_cast<uint8_t>(mode) + 3));
}

// Statuses of a value that cannot be fetched.
using runtime::status::kBadHandle;    // the item's data file is not open
using runtime::status::kItemMissing;  // a variable with nothing bound

// The text into `out` (`capacity` bytes, at least 1): 0, or the status of the failed
// fetch (the text is then empty).
int16_t print_field_text(const uint8_t* item, int16_t selector, char* out, size_t capacity);

}  // namespace report
