// The comparison of sort elements (see key_compare.h).
#include "sort/key_compare.h"

#include <algorithm>

#include "runtime/big_endian.h"

namespace sort {
namespace {

template <typename T>
int order_of(T a, T b) {
  // Comparing instead of subtracting avoids overflow when two 32-bit values lie far apart.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Starting the count at 0 instead of -1 marks the key as typed, so even a job whose first letter
// is unknown goes to compare_parts, which then finds every pair equal.
KeyCompare::KeyCompare(const SortJob& job, uint16_t key_length) : key_length_(key_length), part_count_(0) {
  uint32_t start = 0;
  for (int part = 0; part < job_layout::kParts && start < key_length; ++part) {
    Kind kind;
    uint32_t width = 0;  // the bytes a number reads
    switch (job.part_types[part]) {
      case 'D':
      case 'H':
        kind = Kind::Double;
        width = 8;
        break;
      case 'F':
      case 'J':
      case 'L':
        kind = Kind::Long;
        width = 4;
        break;
      case 'I':
        kind = Kind::Short;
        width = 2;
        break;
      case 'T':
      case 'Y':
        kind = Kind::Bytes;
        break;
      default:
        return;  // ends the comparison as equal
    }
    // Byte parts have width 0 and always pass here. With a 5-byte key, 'T' of 3 then 'L' gives 3 +
    // 4 > 5, so only the 'T' part is kept.
    if (start + width > key_length) return;
    const uint32_t length = std::min<uint32_t>(job.part_lengths[part], key_length - start);
    parts_[part_count_++] = Part{kind, job.part_directions[part] == kDescending, static_cast<uint16_t>(start),
                                 static_cast<uint16_t>(length)};
    // The next part starts after the declared length, not after the width read or the cut length:
    // lengths 2 and 40 over a 4-byte key compare 2 and 2 bytes, then start is 42 and the loop
    // ends.
    start += job.part_lengths[part];
  }
}

int KeyCompare::compare_parts(const uint8_t* a, const uint8_t* b) const {
  for (int i = 0; i < part_count_; ++i) {
    const Part& part = parts_[i];
    const uint8_t* x = a + part.start;
    const uint8_t* y = b + part.start;
    int result = 0;
    switch (part.kind) {
      case Kind::Double: {
        double dx;
        double dy;
        std::memcpy(&dx, x, sizeof dx);
        std::memcpy(&dy, y, sizeof dy);
        result = order_of(dx, dy);
        break;
      }
      case Kind::Long:
        result = order_of(runtime::get_be32(x), runtime::get_be32(y));
        break;
      case Kind::Short:
        result = order_of(runtime::get_be16(x), runtime::get_be16(y));
        break;
      case Kind::Bytes:
        result = compare_bytes(x, y, part.length);
        break;
    }
    // Each kind yields only -1, 0 or 1, so negating it cannot overflow.
    if (result != 0) return part.descending ? -result : result;
  }
  return 0;
}

}  // namespace sort
