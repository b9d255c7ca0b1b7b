// Small helpers used everywhere: bounded text copy, upper case of a character (a to z
// only) and of a text in place, the all-blank test, the blanks trimmed off a text, area
// comparison and exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {

// Copies at most capacity - 1 characters and terminates the destination.
void copy_text_to(char* destination, size_t capacity, const char* source);
char upper_case_char(char c);
void upper_case_text(char* text);
// -1 when the text is empty or only blanks, else 0.
int16_t all_blank(const char* text);
// The text without its trailing blanks (how stored, blank-padded texts compare), and
// without the blanks at both ends; a text of blanks alone is empty.
std::string_view trim_trailing(std::string_view text);
std::string_view trim_blanks(std::string_view text);
// The difference of the first unequal bytes, 0 when the areas are equal.
int16_t compare_area(const void* a, const void* b, size_t count);
void exchange_area(void* a, void* b, size_t count);

}  // namespace runtime
