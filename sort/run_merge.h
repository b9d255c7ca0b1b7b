// The k-way merge of one group of sorted runs: the runs lie one after another in an
// input file (element positions from the group's first), their merged output goes to
// the target at the same positions, so the group's output lies where its runs lay.
//
// The sort area holds, at its start, one 16-byte descriptor per run (offsets below),
// and behind them the runs' buffers, shared equally: (A - 16 t) / t / E elements each
// for t runs. Each step takes the run whose current element is smallest, an earlier
// run winning a tie, so equal keys come out in run order. The choice is kept in a
// tree of losers, one node in each descriptor, so a step compares log2(t) times
// instead of t.
#pragma once

#include <cstdint>
#include <functional>

#include "sort/key_compare.h"

namespace sort {

// Offset, size, meaning (integers in the machine's order; offsets count from the
// start of the sort area):
namespace descriptor_layout {
constexpr int kNextPosition = 0;  // 4  element position of the next element to read
constexpr int kLeft = 4;          // 4  elements of the run not yet read
constexpr int kInBuffer = 8;      // 2  elements in the buffer not yet taken
constexpr int kBufferStart = 10;  // 2  offset of the run's buffer
constexpr int kCurrent = 12;      // 2  offset of the run's current element
constexpr int kTreeNode = 14;     // 2  a node of the tree of losers: the run that lost there
constexpr int kSize = 16;
static_assert(kTreeNode + 2 == kSize);
}  // namespace descriptor_layout

// Where merged elements go: record (first_record + position) of `size` bytes of the
// file, so the merge file takes whole elements and, in whole-record mode, the data
// file takes the record part of each.
struct MergeTarget {
  int16_t handle = -1;
  int32_t first_record = 0;
  uint16_t size = 0;
};

// What failed, when a merge stops.
struct MergeFailure {
  bool reading = false;
  int32_t position = 0;  // the element position that could not be read
  int16_t status = 0;
};

struct MergeGroup {
  int64_t first_element = 0;  // position of the group's first element
  int32_t runs = 0;           // t
  int64_t run_elements = 0;   // each run's length; the group ends at `end` at the latest
  int64_t end = 0;            // the position after the group's last element
};

// Told the position after each element written (the level's elements merged so far).
using MergeAdvanced = std::function<void(int64_t merged)>;

// 0, or the status of the read or write that failed (described in `failure`).
// `advanced`, when set, is told of every element written.
// REQUIRES: group.runs * (element + 16) <= area_size.
int16_t merge_group(uint8_t* area, uint16_t area_size, uint16_t element, const KeyCompare& compare,
                    int16_t input, const MergeGroup& group, const MergeTarget& target, MergeFailure& failure,
                    const MergeAdvanced& advanced = {});

}  // namespace sort
