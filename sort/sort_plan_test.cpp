// The sizes of a sort from its block: the 34-byte keys of the audits in both blocks,
// the merge levels for one group, several groups and more runs than two levels serve,
// and the jobs no block holds.
#include "sort/sort_plan.h"

#include <gtest/gtest.h>

namespace sort {
namespace {

TEST(SortPlan, ThirtyFourByteRecordsTake511ElementsARun) {
  SortPlan plan;
  ASSERT_TRUE(plan_sort(kSortBlockSize, 34, 34, 1000, plan));
  EXPECT_EQ(plan.record_buffer, 36);
  EXPECT_EQ(plan.element, 40);
  EXPECT_EQ(plan.area, 20444);
  EXPECT_EQ(plan.run_elements, 511);
  EXPECT_EQ(plan.runs, 2);
  EXPECT_EQ(plan.fan_in, 365);  // 20444 / 56
  ASSERT_TRUE(plan_sort(kSortBlockSizeKind7, 34, 34, 1000, plan));
  EXPECT_EQ(plan.run_elements, 306);  // 12252 / 40
  EXPECT_EQ(plan.runs, 4);
}

TEST(SortPlan, MergeLevels) {
  // Block 1024, 24-byte records, 18-byte keys: buffer 24, area 1000, element 24, 41
  // elements a run, fan-in 25.
  struct Case {
    int32_t count;
    int32_t runs;
    std::vector<MergeLevel> levels;
  };
  const Case cases[] = {
      {41, 1, {}},
      {42, 2, {{2, 41, 1, 2}}},
      {1025, 25, {{25, 41, 1, 25}}},
      // 26 runs: two groups of 13, then the two group outputs.
      {1026, 26, {{26, 41, 2, 13}, {2, 533, 1, 2}}},
      // 625 runs = 25 x 25: still two levels.
      {25625, 625, {{625, 41, 25, 25}, {25, 1025, 1, 25}}},
      // 626 runs: 26 groups, which take a third level.
      {25626, 626, {{626, 41, 26, 25}, {26, 1025, 2, 13}, {2, 13325, 1, 2}}},
  };
  for (const Case& c : cases) {
    SortPlan plan;
    ASSERT_TRUE(plan_sort(1024, 24, 18, c.count, plan));
    EXPECT_EQ(plan.run_elements, 41);
    EXPECT_EQ(plan.fan_in, 25);
    EXPECT_EQ(plan.runs, c.runs) << c.count;
    ASSERT_EQ(plan.levels.size(), c.levels.size()) << c.count;
    int32_t groups = 0;
    for (size_t l = 0; l < c.levels.size(); ++l) {
      EXPECT_EQ(plan.levels[l].runs, c.levels[l].runs) << c.count << " level " << l;
      EXPECT_EQ(plan.levels[l].run_elements, c.levels[l].run_elements) << c.count << " level " << l;
      EXPECT_EQ(plan.levels[l].groups, c.levels[l].groups) << c.count << " level " << l;
      EXPECT_EQ(plan.levels[l].runs_per_group, c.levels[l].runs_per_group) << c.count << " level " << l;
      groups += c.levels[l].groups;
    }
    EXPECT_EQ(plan.total_groups(), groups);
  }
}

TEST(SortPlan, JobsNoBlockHolds) {
  SortPlan plan;
  EXPECT_FALSE(plan_sort(kSortBlockSize, 20480, 10, 100, plan)) << "the record buffer fills the block";
  EXPECT_FALSE(plan_sort(kSortBlockSize, 100, 10200, 100, plan)) << "not two elements and descriptors";
  EXPECT_TRUE(plan_sort(kSortBlockSize, 100, 10000, 100, plan));
  EXPECT_EQ(plan.fan_in, 2);
}

}  // namespace
}  // namespace sort
