// The byte ranges one DOS handle holds locked, kept beside the kernel's own record of
// them so that the file services can answer "does this handle hold these bytes?"
// without a system call. The ranges merge and split exactly as the kernel merges and
// splits the locks of one open file description: a lock adds its range to the set, an
// unlock takes its range out, cutting a held range in two when it falls inside one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

class HeldRegions {
 public:
  // REQUIRES: length > 0 (a zero length locks nothing).
  void add(int64_t offset, int64_t length);
  void remove(int64_t offset, int64_t length);
  // Every byte of [offset, offset + length) is held (a zero length is never held).
  bool covers(int64_t offset, int64_t length) const;
  // Some byte of [offset, offset + length) is held.
  bool touches(int64_t offset, int64_t length) const;
  bool empty() const { return ranges_.empty(); }
  void clear() { ranges_.clear(); }

 private:
  // Disjoint, not adjacent, in ascending order: [start, end).
  std::vector<std::pair<int64_t, int64_t>> ranges_;
};

}  // namespace platform
