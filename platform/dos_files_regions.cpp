// The byte ranges a handle holds locked (see dos_files_regions.h).
#include "platform/dos_files_regions.h"

#include <algorithm>

namespace platform {

void HeldRegions::add(int64_t offset, int64_t length) {
  if (length <= 0) return;
  int64_t start = offset;
  int64_t end = offset + length;
  // Ranges that overlap or adjoin the new one are folded into it.
  auto first = std::find_if(ranges_.begin(), ranges_.end(), [&](const auto& r) { return r.second >= start; });
  auto last = first;
  while (last != ranges_.end() && last->first <= end) {
    start = std::min(start, last->first);
    end = std::max(end, last->second);
    ++last;
  }
  first = ranges_.erase(first, last);
  ranges_.insert(first, {start, end});
}

void HeldRegions::remove(int64_t offset, int64_t length) {
  if (length <= 0) return;
  const int64_t start = offset;
  const int64_t end = offset + length;
  for (size_t i = 0; i < ranges_.size();) {
    auto& [from, to] = ranges_[i];
    if (to <= start || from >= end) {
      ++i;
    } else if (from < start && to > end) {
      // The unlocked bytes lie inside one held range: it splits in two.
      const int64_t tail = to;
      to = start;
      ranges_.insert(ranges_.begin() + static_cast<long>(i) + 1, {end, tail});
      return;
    } else if (from < start) {
      to = start;
      ++i;
    } else if (to > end) {
      from = end;
      ++i;
    } else {
      ranges_.erase(ranges_.begin() + static_cast<long>(i));
    }
  }
}

bool HeldRegions::covers(int64_t offset, int64_t length) const {
  if (length <= 0) return false;
  for (const auto& [from, to] : ranges_) {
    if (offset >= from && offset + length <= to) return true;
  }
  return false;
}

bool HeldRegions::touches(int64_t offset, int64_t length) const {
  if (length <= 0) return false;
  for (const auto& [from, to] : ranges_) {
    if (from < offset + length && offset < to) return true;
  }
  return false;
}

}  // namespace platform
