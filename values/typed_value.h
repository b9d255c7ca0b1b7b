// The checks a typed value passes by its field's data type before it is stored, and
// its conversion to the program's form afterwards. Form entry reports a refused value
// (forms::check_typed_value) and keeps the operator in the field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace values {

// What the checks read of a field.
struct TypedField {
  char type = 'T';           // data type letter
  uint8_t width = 0;         // characters on the screen, sign position included
  uint8_t decimals = 0;      // decimals byte (bit 7: no sign position)
  char rounding = 'N';       // rounding mode
  char justification = 'L';  // text fields: 'R' right-justified, anything else left
};

// Whether `text` may be stored in `field`. A date is normalized in place (an invalid
// one becomes "00/00/00", no date, and is accepted); a text is padded with blanks to
// the width on the side away from its justification. `text` holds `capacity` bytes.
bool typed_value_accepted(char* text, size_t capacity, const TypedField& field);

// A checked value in the program's form.
struct TypedValue {
  double real = 0.0;    // 'D' and 'F', rounded to the field's decimals and mode
  int32_t integer = 0;  // 'I', 'L', 'Y' and the day number of 'J'
};
// Converts a checked text; text types need no conversion and leave `out` cleared.
// Returns 0, or kNotANumber for a text that is not a number.
int16_t convert_typed_value(const char* text, const TypedField& field, TypedValue* out);

}  // namespace values
