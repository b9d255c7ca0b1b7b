// The print form of a typed value, shared by screen fields and report fields: the value
// read from the bytes of its program form (a program variable, or what get_field
// gives), and its text by data type, width, decimals, rounding mode and edit style in
// the form a selector asks for (-2: the alignment pattern of "X"s; below -2 the print
// forms of the page writer's modes; -1 and above the screen).
#pragma once

#include <cstddef>
#include <cstdint>

namespace values {

constexpr size_t kPrintValueTextSize = 256;
constexpr int16_t kAlignmentSelector = -2;

struct ProgramValue {
  double real = 0.0;
  int32_t integer = 0;
  char text[kPrintValueTextSize] = {};
};

// A program variable holds D, F and J as 8-byte doubles, I in 16 bits, L in 32, Y in
// one byte and T as a zero-terminated text; a data field gives J as a 32-bit day number.
// A text is read no further than `text_limit` characters.
void read_program_value(const uint8_t* bytes, size_t text_limit, char type, bool variable,
                        ProgramValue& value);

struct PrintForm {
  char type = 'T';
  uint8_t style = ' ';  // 'Z' suppress zero, 'D' and 'F' amount styles
  int width = 0;
  uint8_t decimals = 0;
  char rounding = 'N';
};

// The text into `out` (`capacity` bytes, at least 1).
void format_print_text(const PrintForm& form, const ProgramValue& value, int16_t selector, char* out,
                       size_t capacity);

}  // namespace values
