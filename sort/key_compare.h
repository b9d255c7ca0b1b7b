// How the sort compares two elements by their keys: negative, zero or positive.
// Untyped keys compare their bytes as unsigned bytes, the first difference deciding.
// Typed keys are up to ten parts taken in order, each starting where the one before
// ended: 'D' or 'H' an 8-byte double (the machine's order), 'F', 'J' or 'L' a 32-bit
// signed integer and 'I' a 16-bit one (both most significant byte first), 'T' or 'Y'
// unsigned bytes over the part's length; direction 'D' reverses a part. The first
// unequal part decides; another type letter, or the end of the tenth part, ends the
// comparison as equal. No part reads a byte beyond the key: a part that would is cut
// at the key's end (bytes) or ends the comparison (a number that does not fit).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sort/sort_job.h"

namespace sort {

// The order of two areas as unsigned bytes (the sign of memcmp), eight bytes at a time.
inline int compare_bytes(const uint8_t* a, const uint8_t* b, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

class KeyCompare {
 public:
  // Untyped keys of `key_length` bytes.
  explicit KeyCompare(uint16_t key_length) : key_length_(key_length) {}
  // The typed parts of `job` over keys of `key_length` bytes.
  KeyCompare(const SortJob& job, uint16_t key_length);

  int compare(const uint8_t* a, const uint8_t* b) const {
    return part_count_ < 0 ? compare_bytes(a, b, key_length_) : compare_parts(a, b);
  }

 private:
  enum class Kind : uint8_t { Double, Long, Short, Bytes };
  struct Part {
    Kind kind;
    bool descending;
    uint16_t start;
    uint16_t length;  // bytes compared (Bytes only)
  };
  int compare_parts(const uint8_t* a, const uint8_t* b) const;

  uint16_t key_length_;
  int part_count_ = -1;  // -1: untyped
  Part parts_[job_layout::kParts] = {};
};

}  // namespace sort
