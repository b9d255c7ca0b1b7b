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

// The order of two areas as unsigned bytes (the sign of memcmp: -1, 0 or 1), eight
// bytes at a time. The first two words are both compared and the first unequal one
// chosen by arithmetic, not by a branch: keys that meet in a sort share their first
// word about as often as not, so a branch there would be mispredicted often. Further
// words are taken only while the keys are still equal. An area of eight bytes or
// more ends with a word that overlaps bytes already found equal, so no byte is taken
// one at a time and none beyond the area is read.
inline int compare_bytes(const uint8_t* a, const uint8_t* b, size_t count) {
  auto order_at = [a, b](size_t at) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    if constexpr (std::endian::native == std::endian::little) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
    }
    return static_cast<int>(x > y) - static_cast<int>(x < y);
  };
  if (count < 8) {
    for (size_t i = 0; i < count; ++i) {
      if (a[i] != b[i]) return static_cast<int>(a[i] > b[i]) - static_cast<int>(a[i] < b[i]);
    }
    return 0;
  }
  const size_t second = count < 16 ? count - 8 : 8;
  const int first = order_at(0);
  // `first` when it decides, else the second word's order (-1, 0 or 1 either way).
  const int result = first + (order_at(second) & -static_cast<int>(first == 0));
  if (result != 0 || count <= 16) return result;
  size_t at = 16;
  for (; at + 8 <= count; at += 8) {
    if (const int order = order_at(at); order != 0) return order;
  }
  return at == count ? 0 : order_at(count - 8);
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
  // Untyped keys: the sort and the merge then call compare_bytes over key_length()
  // bytes themselves (with_element_order below), with no test of the kind of key in
  // each comparison.
  bool untyped() const { return part_count_ < 0; }
  uint16_t key_length() const { return key_length_; }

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

// Calls visit(order) with a callable order(a, b) of two elements under `compare`, and
// returns what visit returns. Untyped keys are compared by compare_bytes directly;
// the key lengths of the audits' two work files (34 and 30 bytes) are given to it as
// constants, so the comparison the sort makes most is unrolled for them.
template <typename Visit>
decltype(auto) with_element_order(const KeyCompare& compare, Visit&& visit) {
  if (compare.untyped()) {
    switch (compare.key_length()) {
      case 34:
        return visit([](const uint8_t* a, const uint8_t* b) { return compare_bytes(a, b, 34); });
      case 30:
        return visit([](const uint8_t* a, const uint8_t* b) { return compare_bytes(a, b, 30); });
      default:
        return visit([length = compare.key_length()](const uint8_t* a, const uint8_t* b) {
          return compare_bytes(a, b, length);
        });
    }
  }
  return visit([&compare](const uint8_t* a, const uint8_t* b) { return compare.compare(a, b); });
}

}  // namespace sort
