// The ranges of the audits' selections (see selection_ranges.h).
#include "audit/selection_ranges.h"

#include <cstring>

namespace audit {

// Compares texts as blank-padded fields, so "B" equals "B  ", and tests inclusive ranges with that
// order.
int compare_padded(const char* a, const char* b, size_t width) {
  const size_t length_a = strnlen(a, width), length_b = strnlen(b, width);
  for (size_t i = 0; i < width; ++i) {
    // Unsigned bytes put characters above 127 after the letters.
    const auto ca = static_cast<unsigned char>(i < length_a ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < length_b ? b[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// A range whose `from` lies above its `to` holds nothing.
bool text_within(const char* text, const char* from, const char* to, size_t width) {
  return compare_padded(text, from, width) >= 0 && compare_padded(text, to, width) <= 0;
}

}  // namespace audit
