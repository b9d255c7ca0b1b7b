// The proposed deduction amounts against cases worked out by hand.
#include "posting/zpay14/lines/deduction_amounts.h"

#include <gtest/gtest.h>

namespace posting {
namespace {

TEST(DeductionAmounts, WithoutAnEntryTheTableGivesTheAmountsAndNoLimit) {
  const DeductionAmounts out = deduction_amounts({}, 45, 120, 2);
  EXPECT_DOUBLE_EQ(out.amount1, 45);
  EXPECT_DOUBLE_EQ(out.amount2, 120);
  EXPECT_DOUBLE_EQ(out.limit1, 0);
  EXPECT_FALSE(out.has_entry);
}

TEST(DeductionAmounts, TheLimitCutsTheAmount) {
  struct Case {
    double amount, to_date, limit, expected;
  };
  const Case cases[] = {
      {50, 480, 500, 20},            // reaches the limit
      {50, 500, 500, 0},             // the limit is reached
      {50, 520, 500, 0},             // beyond it: never negative
      {50, 400, 500, 50},            // within it
      {50, 480, 0, 50},              // no limit
      {200, 0.001, 100.005, 100.0},  // the cut is rounded to the decimals
  };
  for (const Case& c : cases) {
    const DeductionAmounts out = deduction_amounts({{c.amount, 0, c.limit, 0, c.to_date, 0}}, 99, 99, 2);
    EXPECT_DOUBLE_EQ(out.amount1, c.expected) << c.amount << " " << c.to_date << " " << c.limit;
    EXPECT_TRUE(passes_limit(c.amount, c.to_date, c.limit) == (c.expected != c.amount));
  }
  // Amount 2 against limit 2 the same way.
  const DeductionAmounts second = deduction_amounts({{10, 30, 0, 100, 0, 90}}, 0, 0, 2);
  EXPECT_DOUBLE_EQ(second.amount1, 10);
  EXPECT_DOUBLE_EQ(second.amount2, 10);
}

// What the posting already holds of the deduction counts toward its limit: limit 100,
// 90 to date, 10 a period, and a line of 10 already in the posting leaves nothing.
TEST(DeductionAmounts, ThePostingsOwnLinesCountTowardTheLimit) {
  const std::vector<DeductionEntryValues> entry = {{10, 0, 100, 0, 90, 0}};
  EXPECT_DOUBLE_EQ(deduction_amounts(entry, 0, 0, 2).amount1, 10);
  const DeductionAmounts second = deduction_amounts(entry, 0, 0, 2, {10, 0});
  EXPECT_DOUBLE_EQ(second.amount1, 0);
  EXPECT_DOUBLE_EQ(second.own1, 10);
  EXPECT_DOUBLE_EQ(second.to_date1, 100);
  EXPECT_TRUE(passes_limit(10, second.to_date1, second.limit1)) << "a typed 10 is warned of";
  // Half of it posted: half is left.
  EXPECT_DOUBLE_EQ(deduction_amounts(entry, 0, 0, 2, {5, 0}).amount1, 5);
}

TEST(DeductionAmounts, TwoEntriesForOneDeduction) {
  // The first entry has neither amounts nor limits; the second has both. The to-date
  // sums add both.
  const std::vector<DeductionEntryValues> entries = {{0, 0, 0, 0, 100, 10}, {30, 5, 300, 0, 50, 20}};
  const DeductionAmounts out = deduction_amounts(entries, 45, 120, 2);
  EXPECT_DOUBLE_EQ(out.amount1, 30);
  EXPECT_DOUBLE_EQ(out.amount2, 5);
  EXPECT_DOUBLE_EQ(out.limit1, 300);
  EXPECT_DOUBLE_EQ(out.to_date1, 150);
  EXPECT_DOUBLE_EQ(out.to_date2, 30);
  // With amounts in both, the first gives them; limits likewise.
  const DeductionAmounts first = deduction_amounts({{12, 0, 0, 40, 0, 0}, {30, 5, 300, 0, 0, 0}}, 45, 120, 2);
  EXPECT_DOUBLE_EQ(first.amount1, 12);
  EXPECT_DOUBLE_EQ(first.amount2, 0);
  EXPECT_DOUBLE_EQ(first.limit1, 0);
  EXPECT_DOUBLE_EQ(first.limit2, 40);
}

TEST(DeductionAmounts, AnEntryWithoutAmountsTakesTheTablesWithinItsLimit) {
  const DeductionAmounts out = deduction_amounts({{0, 0, 100, 0, 80, 0}}, 45, 120, 2);
  EXPECT_DOUBLE_EQ(out.amount1, 20);
  EXPECT_DOUBLE_EQ(out.amount2, 120);
  EXPECT_TRUE(out.has_entry);
  // A negative amount in the table is no deduction, nor an amount of its own.
  EXPECT_DOUBLE_EQ(deduction_amounts({}, -5, 3, 2).amount1, 0);
  EXPECT_DOUBLE_EQ(deduction_amounts({}, -5, 3, 2).own1, 0);
}

}  // namespace
}  // namespace posting
