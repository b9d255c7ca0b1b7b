// The sizes of one sort (see sort_plan.h).
#include "sort/sort_plan.h"

namespace sort {
namespace {

// Rounds up for a non-negative `a` and a positive `b`: 1000 records at 511 a run make 2 runs.
int64_t ceil_div(int64_t a, int64_t b) {
  return (a + b - 1) / b;
}

}  // namespace

int32_t SortPlan::total_groups() const {
  int32_t total = 0;
  for (const MergeLevel& level : levels) total += level.groups;
  return total;
}

// Both refusals come before any size is stored, so a false return leaves `plan` at its defaults.
bool plan_sort(uint16_t block_size, uint16_t record_length, uint16_t key_length, int32_t count,
               SortPlan& plan) {
  plan = SortPlan{};
  const uint32_t record_buffer = (uint32_t{record_length} + 3) & ~3u;
  // Key plus the four-byte record number, rounded up to a multiple of 4: a 34-byte key gives 40.
  const uint32_t element = (uint32_t{key_length} + 7) & ~3u;
  if (record_buffer >= block_size) return false;
  const uint32_t area = block_size - record_buffer;
  // With a fan-in of 1 the level loop would never end, since each level would put out as many runs
  // as it took in.
  if (area / (element + kRunDescriptorSize) < 2) return false;
  plan.record_buffer = static_cast<uint16_t>(record_buffer);
  plan.area = static_cast<uint16_t>(area);
  plan.element = static_cast<uint16_t>(element);
  plan.count = count;
  plan.run_elements = static_cast<int32_t>(area / element);
  plan.fan_in = static_cast<int32_t>(area / (element + kRunDescriptorSize));
  plan.runs = count <= 0 ? 0 : static_cast<int32_t>(ceil_div(count, plan.run_elements));
  int64_t runs = plan.runs;
  int64_t run_elements = plan.run_elements;
  while (runs > 1) {
    MergeLevel level;
    level.runs = static_cast<int32_t>(runs);
    level.run_elements = run_elements;
    const int64_t groups = ceil_div(runs, plan.fan_in);
    // Spreads the runs evenly over the fewest groups: 26 runs at fan-in 25 merge as 13 and 13, not
    // 25 and 1.
    level.runs_per_group = static_cast<int32_t>(ceil_div(runs, groups));
    // Groups of runs_per_group runs; the last takes what remains (never none).
    level.groups = static_cast<int32_t>(ceil_div(runs, level.runs_per_group));
    plan.levels.push_back(level);
    runs = level.groups;
    run_elements *= level.runs_per_group;
    if (run_elements > count) run_elements = count;
  }
  return true;
}

}  // namespace sort
