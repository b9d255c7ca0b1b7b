// The in-memory sort of a run: orders of every kind, the largest run a block holds,
// and the record numbers travelling with their keys.
#include "sort/element_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace sort {
namespace {

// Elements of `size` bytes: a key of key_length bytes, then the element's number.
std::vector<uint8_t> elements_of(const std::vector<std::string>& keys, uint16_t size) {
  std::vector<uint8_t> bytes(keys.size() * size, 0);
  for (size_t i = 0; i < keys.size(); ++i) {
    std::memcpy(bytes.data() + i * size, keys[i].data(), keys[i].size());
    const auto number = static_cast<int32_t>(i);
    std::memcpy(bytes.data() + i * size + size - 4, &number, 4);
  }
  return bytes;
}

void expect_sorted(const std::vector<std::string>& keys, uint16_t size) {
  const auto key_length = static_cast<uint16_t>(keys.empty() ? 0 : keys[0].size());
  std::vector<uint8_t> bytes = elements_of(keys, size);
  sort_elements(bytes.data(), static_cast<int32_t>(keys.size()), size,
                [key_length](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, key_length); });
  std::vector<std::string> expected = keys;
  std::sort(expected.begin(), expected.end());
  std::vector<bool> seen(keys.size(), false);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string key(reinterpret_cast<char*>(bytes.data() + i * size), key_length);
    ASSERT_EQ(key, expected[i]) << "position " << i << " of " << keys.size();
    int32_t number;
    std::memcpy(&number, bytes.data() + i * size + size - 4, 4);
    ASSERT_TRUE(number >= 0 && static_cast<size_t>(number) < keys.size() && !seen[number]);
    EXPECT_EQ(keys[number], key) << "the record number stays with its key";
    seen[number] = true;
  }
}

std::vector<std::string> random_keys(size_t count, int alphabet, std::mt19937& random, size_t length = 5) {
  std::vector<std::string> keys(count, std::string(length, ' '));
  for (std::string& key : keys) {
    for (char& c : key) c = static_cast<char>('a' + random() % alphabet);
  }
  return keys;
}

TEST(ElementSort, EveryKindOfOrder) {
  std::mt19937 random(7);
  EXPECT_NO_FATAL_FAILURE(expect_sorted({}, 12));
  EXPECT_NO_FATAL_FAILURE(expect_sorted({"b"}, 8));
  EXPECT_NO_FATAL_FAILURE(expect_sorted({"b", "a"}, 8));
  EXPECT_NO_FATAL_FAILURE(expect_sorted(std::vector<std::string>(300, "same!"), 12)) << "all equal";
  std::vector<std::string> ascending = random_keys(400, 26, random);
  std::sort(ascending.begin(), ascending.end());
  EXPECT_NO_FATAL_FAILURE(expect_sorted(ascending, 12));
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  EXPECT_NO_FATAL_FAILURE(expect_sorted(descending, 12));
  for (int alphabet : {2, 26}) {
    for (size_t count : {3, 17, 511, 1000}) {
      EXPECT_NO_FATAL_FAILURE(expect_sorted(random_keys(count, alphabet, random), 12)) << count;
    }
  }
  // Elements wider than the exchange's pieces.
  std::vector<std::string> wide = random_keys(200, 3, random);
  EXPECT_NO_FATAL_FAILURE(expect_sorted(wide, 132));
}

// The largest run of the 20480-byte block: 8-byte elements of 1-byte keys, in the
// orders that make a quicksort's parts most uneven.
TEST(ElementSort, TheLargestRunOfABlock) {
  const size_t count = (20480 - 4) / 8;
  std::vector<std::string> organ(count);
  for (size_t i = 0; i < count; ++i)
    organ[i] = std::string(1, static_cast<char>(i < count / 2 ? i : count - i));
  EXPECT_NO_FATAL_FAILURE(expect_sorted(organ, 8));
  std::mt19937 random(3);
  EXPECT_NO_FATAL_FAILURE(expect_sorted(random_keys(count, 4, random, 1), 8));
}

}  // namespace
}  // namespace sort
