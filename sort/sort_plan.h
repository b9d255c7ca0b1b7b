// The sizes of one sort, all derived from its memory block: the record buffer at the
// start of the block, the sort area behind it, the element (key and record number),
// elements per run, runs, the fan-in of a merge, and the merge levels with their
// groups. Two levels serve up to fan-in x fan-in runs, as the block was laid out for;
// beyond that each further level merges the group outputs of the one before, so any
// file sorts in the same block.
#pragma once

#include <cstdint>
#include <vector>

namespace sort {

constexpr uint16_t kSortBlockSize = 20480;
constexpr uint16_t kSortBlockSizeKind7 = 12288;  // host kind 7
constexpr uint16_t kRunDescriptorSize = 16;

// One merge level: `runs` input runs of `run_elements` elements each (the last one
// shorter), merged in `groups` groups of `runs_per_group` runs (the last one taking
// what remains). The level's output is `groups` runs of run_elements x runs_per_group.
struct MergeLevel {
  int32_t runs = 0;
  int64_t run_elements = 0;
  int32_t groups = 0;
  int32_t runs_per_group = 0;
};

struct SortPlan {
  uint16_t record_buffer = 0;      // (record length + 3) rounded down to a multiple of 4
  uint16_t area = 0;               // A: the rest of the block
  uint16_t element = 0;            // E: (key length + 7) rounded down to a multiple of 4
  int32_t count = 0;               // records to sort
  int32_t run_elements = 0;        // R = A / E
  int32_t runs = 0;                // N = ceil(count / R)
  int32_t fan_in = 0;              // F = A / (E + 16)
  std::vector<MergeLevel> levels;  // none for a single run
  // Groups of all levels, as the status line counts them (G + 1 with two levels).
  int32_t total_groups() const;
};

// The plan of a job, or false when the block cannot hold it: the record buffer leaves
// no sort area, or the area holds fewer than two runs' descriptors and elements (a
// merge must take at least two runs at a time).
bool plan_sort(uint16_t block_size, uint16_t record_length, uint16_t key_length, int32_t count,
               SortPlan& plan);

}  // namespace sort
