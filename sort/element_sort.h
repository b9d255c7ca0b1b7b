// The in-memory sort of a run: a quicksort over `count` elements of `size` bytes lying
// one after another, with an explicit stack of 16 pairs instead of recursion. The
// pivot is an element of the array, followed when an exchange moves it; the larger
// part is put on the stack and the smaller one sorted first, so 16 pairs serve any
// run of fewer than 65536 elements. Not stable: equal keys of one run come out in no
// particular order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sort {

constexpr int kSortStackPairs = 16;

// Exchanges two elements of `size` bytes (which do not overlap), eight bytes at a time.
inline void exchange_elements(uint8_t* a, uint8_t* b, uint16_t size) {
  size_t done = 0;
  for (; done + 8 <= size; done += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + done, 8);
    std::memcpy(&y, b + done, 8);
    std::memcpy(a + done, &y, 8);
    std::memcpy(b + done, &x, 8);
  }
  for (; done < size; ++done) {
    const uint8_t x = a[done];
    a[done] = b[done];
    b[done] = x;
  }
}

// REQUIRES: count < 65536; compare(x, y) is negative when x orders before y.
template <typename Compare>
void sort_elements(uint8_t* first, int32_t count, uint16_t size, const Compare& compare) {
  if (count < 2) return;
  auto at = [first, size](int32_t index) -> uint8_t* { return first + static_cast<ptrdiff_t>(index) * size; };
  struct Pair {
    int32_t lo;
    int32_t hi;
  };
  Pair stack[kSortStackPairs];
  int depth = 0;
  int32_t lo = 0;
  int32_t hi = count - 1;
  for (;;) {
    int32_t pivot = lo + (hi - lo) / 2;
    int32_t i = lo;
    int32_t j = hi;
    do {
      while (compare(at(i), at(pivot)) < 0) ++i;
      while (compare(at(pivot), at(j)) < 0) --j;
      if (i < j) {
        exchange_elements(at(i), at(j), size);
        if (pivot == i) {
          pivot = j;
        } else if (pivot == j) {
          pivot = i;
        }
      }
      if (i <= j) {
        ++i;
        --j;
      }
    } while (i <= j);
    // [lo, j] and [i, hi]: the smaller goes on now, the larger waits on the stack.
    const bool left_smaller = j - lo < hi - i;
    const Pair small = left_smaller ? Pair{lo, j} : Pair{i, hi};
    const Pair large = left_smaller ? Pair{i, hi} : Pair{lo, j};
    // Each part on the stack is at least twice the size of what is sorted above it, so
    // with fewer than 65536 elements the stack never holds more than 15.
    if (large.lo < large.hi) stack[depth++] = large;
    if (small.lo < small.hi) {
      lo = small.lo;
      hi = small.hi;
      continue;
    }
    if (depth == 0) return;
    --depth;
    lo = stack[depth].lo;
    hi = stack[depth].hi;
  }
}

}  // namespace sort
