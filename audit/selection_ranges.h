// The ranges of the audits' selections: texts compared as the stored, blank-padded
// fields are (both ends included), and the texts that open and close a range by
// default.
#pragma once

#include <cstddef>

namespace audit {

// The defaults of a text range, cut to the field's width: blanks below every code,
// "z"s above every code the installation uses.
constexpr const char* kLowestText = "        ";
constexpr const char* kHighestText = "zzzzzzzz";

// Whether `text` lies between `from` and `to`, each taken as `width` characters padded
// with blanks (bytes compared without sign).
bool text_within(const char* text, const char* from, const char* to, size_t width);
// -1, 0 or 1 as `a` stands below, equal to or above `b`, both taken as above.
int compare_padded(const char* a, const char* b, size_t width);

}  // namespace audit
