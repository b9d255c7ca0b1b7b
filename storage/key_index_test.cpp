// The key index: insert with rotation and split, delete with borrow and merge, find in
// its three modes, the damaged flag, and a randomized run against an ordered model.
#include "storage/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/big_endian.h"
#include "storage/storage_check.h"
#include "tests/support/kernel_calls.h"
#include "tests/support/storage_fixture.h"

namespace {

namespace il = storage::index_layout;

using Key = std::vector<uint8_t>;
using test_support::StorageFixture;
using test_support::StorageFixtureOptions;

constexpr int kKeyLength = 10;  // the primary index: 6 characters and the record number

class KeyIndexTest : public ::testing::Test {
 protected:
  explicit KeyIndexTest(StorageFixtureOptions options = {}) : fixture(options) {}
  void SetUp() override { ASSERT_EQ(fixture.open(), 0); }

  Key key(int value) const {
    char number[8];
    std::snprintf(number, sizeof number, "%06d", value % 1000000);
    return fixture.primary_key(number, value);
  }
  int16_t insert(int value) {
    const Key k = key(value);
    return storage::index_insert(k.data(), fixture.primary);
  }
  int16_t remove(int value) {
    const Key k = key(value);
    return storage::index_delete(k.data(), fixture.primary);
  }
  storage::IndexHeader header() const {
    storage::IndexHeader h;
    storage::decode_index_header(reinterpret_cast<const uint8_t*>(bytes().data()), h);
    return h;
  }
  std::string bytes() const { return fixture.read_file(test_support::kPrimaryIndex); }
  size_t node_size() const {
    return test_support::node_size_for(kKeyLength, fixture.options().primary_max_keys);
  }
  // The record numbers of a node's keys and its child pointers.
  std::vector<int32_t> keys_of(int32_t node) const {
    const std::string b = bytes();
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + node_size() * static_cast<size_t>(node));
    std::vector<int32_t> keys;
    for (int j = 0; j < runtime::get_be16(p); ++j) keys.push_back(runtime::get_be32(p + 6 + j * 14 + 6));
    return keys;
  }
  int32_t child_of(int32_t node, int j) const {
    const std::string b = bytes();
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + node_size() * static_cast<size_t>(node));
    return runtime::get_be32(j == 0 ? p + 2 : p + 6 + (j - 1) * 14 + 10);
  }
  void check_clean() {
    storage::CheckReport report;
    std::vector<storage::IndexKey> keys;
    storage::check_index_tree(fixture.primary, report, &keys);
    for (const std::string& line : report.lines()) ADD_FAILURE() << line;
  }

  test_support::MessageRecorder messages;
  StorageFixture fixture;
};

using V = std::vector<int32_t>;

TEST_F(KeyIndexTest, FirstInsertMakesARootLeaf) {
  ASSERT_EQ(insert(7), 0);
  const storage::IndexHeader h = header();
  EXPECT_EQ(h.root, 1);
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.in_use, 1);
  EXPECT_EQ(h.next_free, 2);
  EXPECT_EQ(keys_of(1), V{7});
}

TEST_F(KeyIndexTest, FullRootLeafSplitsIntoTwoLeavesUnderANewRoot) {
  for (int v = 1; v <= 5; ++v) ASSERT_EQ(insert(v), 0);
  const storage::IndexHeader h = header();
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.in_use, 3);
  EXPECT_EQ(h.root, 3);
  EXPECT_EQ(keys_of(3), V{3});
  EXPECT_EQ(child_of(3, 0), 1);
  EXPECT_EQ(child_of(3, 1), 2);
  EXPECT_EQ(keys_of(1), (V{1, 2}));
  EXPECT_EQ(keys_of(2), (V{4, 5}));
  check_clean();
}

TEST_F(KeyIndexTest, OverflowRotatesIntoANeighbourWithRoom) {
  for (int v = 1; v <= 7; ++v) ASSERT_EQ(insert(v), 0);
  // Right leaf full (4..7): the next key moves the separator 3 into the left leaf.
  ASSERT_EQ(insert(8), 0);
  EXPECT_EQ(header().height, 2);
  EXPECT_EQ(header().in_use, 3);
  EXPECT_EQ(keys_of(1), (V{1, 2, 3}));
  EXPECT_EQ(keys_of(3), V{4});
  EXPECT_EQ(keys_of(2), (V{5, 6, 7, 8}));

  // Keys coming in descending order overflow the left leaf into the right one.
  test_support::reset_storage_state();
  StorageFixture other;
  ASSERT_EQ(other.open(), 0);
  for (int v = 8; v >= 1; --v) {
    char number[8];
    std::snprintf(number, sizeof number, "%06d", v);
    const Key k = other.primary_key(number, v);
    ASSERT_EQ(storage::index_insert(k.data(), other.primary), 0);
  }
  storage::CheckReport report;
  std::vector<storage::IndexKey> keys;
  storage::check_index_tree(other.primary, report, &keys);
  EXPECT_TRUE(report.lines().empty());
  ASSERT_EQ(keys.size(), 8u);
  storage::IndexHeader h;
  storage::decode_index_header(
      reinterpret_cast<const uint8_t*>(other.read_file(test_support::kPrimaryIndex).data()), h);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.in_use, 3);  // 8 4 5 ... : one split, then a rotation to the right
}

// Under the lock on node 0 no node transfer tests for a foreign lock, and no node is
// read twice in one operation: a rotation and a split do not read the parent again
// after the descent, nor does a merge. Counts by hand, with the tree each step leaves.
TEST_F(KeyIndexTest, EachOperationReadsEveryNodeOnceAndTestsNoNodeForLocks) {
  for (int v = 1; v <= 7; ++v) ASSERT_EQ(insert(v), 0);  // root 3 {4}: leaves 1 {1 2 3}, 2 {4 5 6 7}
  using test_support::kernel_calls_of;
  using test_support::KernelCalls;
  // Descent: header, root 3, leaf 2; then the left neighbour 1 (it has room). Written:
  // parent, node, neighbour.
  EXPECT_EQ(kernel_calls_of([&] { ASSERT_EQ(insert(8), 0); }), (KernelCalls{4, 3, 0, 2}));
  EXPECT_EQ(keys_of(1), (V{1, 2, 3}));
  // The same once more fills leaf 1.
  EXPECT_EQ(kernel_calls_of([&] { ASSERT_EQ(insert(9), 0); }), (KernelCalls{4, 3, 0, 2}));
  EXPECT_EQ(keys_of(1), (V{1, 2, 3, 4}));
  // Leaf 1 is full, leaf 2 has no right neighbour: the split reads the free node 4 and
  // writes leaf 2, node 4, the root (from its copy) and the header.
  EXPECT_EQ(kernel_calls_of([&] { ASSERT_EQ(insert(10), 0); }), (KernelCalls{5, 4, 0, 2}));
  EXPECT_EQ(keys_of(3), (V{5, 8}));
  EXPECT_EQ(keys_of(2), (V{6, 7}));
  EXPECT_EQ(keys_of(4), (V{9, 10}));
  // Leaf 2 falls below the minimum; its right neighbour 4 holds the minimum: merge,
  // node 4 freed, the separator leaves the root. Read: header, root, leaf 2, node 4.
  EXPECT_EQ(kernel_calls_of([&] { ASSERT_EQ(remove(6), 0); }), (KernelCalls{4, 4, 0, 2}));
  EXPECT_EQ(keys_of(3), V{5});
  EXPECT_EQ(keys_of(2), (V{7, 8, 9, 10}));
  // A find: header, root, leaf.
  Key found = key(9);
  EXPECT_EQ(kernel_calls_of([&] { EXPECT_EQ(storage::index_find(found.data(), 6, 0, fixture.primary), 9); }),
            (KernelCalls{3, 0, 0, 2}));
  check_clean();
}

TEST_F(KeyIndexTest, DeletingTheOnlyKeyEmptiesTheTree) {
  ASSERT_EQ(insert(7), 0);
  ASSERT_EQ(remove(7), 0);
  const storage::IndexHeader h = header();
  EXPECT_EQ(h.root, 0);
  EXPECT_EQ(h.height, 0);
  EXPECT_EQ(h.next_free, 1);
  EXPECT_EQ(h.in_use, 0);
  EXPECT_EQ(bytes().substr(node_size(), 6), std::string(6, '\xFF'));
}

TEST_F(KeyIndexTest, KeyOfAnInnerNodeIsReplacedByItsSuccessor) {
  for (int v = 1; v <= 6; ++v) ASSERT_EQ(insert(v), 0);
  // root [3], leaves [1 2] [4 5 6]
  ASSERT_EQ(remove(3), 0);
  EXPECT_EQ(keys_of(3), V{4});
  EXPECT_EQ(keys_of(2), (V{5, 6}));
  check_clean();
}

TEST_F(KeyIndexTest, UnderflowBorrowsFromARichNeighbourAndMergesWithAPoorOne) {
  for (int v = 1; v <= 6; ++v) ASSERT_EQ(insert(v), 0);
  // root [3], leaves [1 2] [4 5 6]: deleting 1 borrows 4 through the separator.
  ASSERT_EQ(remove(1), 0);
  EXPECT_EQ(keys_of(1), (V{2, 3}));
  EXPECT_EQ(keys_of(3), V{4});
  EXPECT_EQ(keys_of(2), (V{5, 6}));
  // Now both leaves hold the minimum: deleting 5 merges them, and the root goes.
  ASSERT_EQ(remove(5), 0);
  const storage::IndexHeader h = header();
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.root, 1);
  EXPECT_EQ(h.in_use, 1);
  EXPECT_EQ(keys_of(1), (V{2, 3, 4, 6}));
  EXPECT_EQ(bytes().substr(2 * node_size(), 6), std::string(6, '\xFF'));
  EXPECT_EQ(bytes().substr(3 * node_size(), 6), std::string(6, '\xFF'));
  check_clean();
}

TEST_F(KeyIndexTest, FindByPrefixAndSteppingBothWays) {
  for (const int v : {120, 125, 130, 210, 215}) ASSERT_EQ(insert(v), 0);
  // Numbers "000120"... : a 5-byte prefix "00012" finds the first of them.
  Key k = key(129);
  EXPECT_EQ(storage::index_find(k.data(), 5, 0, fixture.primary), 120);
  EXPECT_EQ(k, key(120));
  k = key(150);
  EXPECT_EQ(storage::index_find(k.data(), 5, 0, fixture.primary), -storage::kKeyNotFound);
  k = key(0);
  EXPECT_EQ(storage::index_find(k.data(), 0, 0, fixture.primary), 120);
  std::vector<int32_t> ascending{120};
  int32_t found;
  while ((found = storage::index_find(k.data(), kKeyLength, 1, fixture.primary)) > 0)
    ascending.push_back(found);
  EXPECT_EQ(found, -storage::kKeyNotFound);
  EXPECT_EQ(ascending, (V{120, 125, 130, 210, 215}));
  std::vector<int32_t> descending;
  k = key(999);
  while ((found = storage::index_find(k.data(), kKeyLength, -1, fixture.primary)) > 0)
    descending.push_back(found);
  EXPECT_EQ(descending, (V{215, 210, 130, 125, 120}));
  // An empty index finds nothing.
  test_support::reset_storage_state();
  StorageFixture empty;
  ASSERT_EQ(empty.open(), 0);
  EXPECT_EQ(storage::index_find(k.data(), 0, 0, empty.primary), -storage::kKeyNotFound);
}

TEST_F(KeyIndexTest, MissingKeyOnDeleteIsQuiet) {
  ASSERT_EQ(insert(1), 0);
  EXPECT_EQ(remove(2), storage::kKeyNotFound);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_NE(header().damaged, 'Y');
}

TEST_F(KeyIndexTest, DamagedIndexRefusesEverything) {
  ASSERT_EQ(insert(1), 0);
  std::string b = bytes();
  b[storage::index_layout::kDamaged] = 'Y';
  fixture.write_file(test_support::kPrimaryIndex, b);
  EXPECT_EQ(insert(2), storage::kIndexDamaged);
  EXPECT_EQ(bytes(), b);
  EXPECT_TRUE(messages.shown().empty());
  Key k = key(1);
  EXPECT_EQ(storage::index_find(k.data(), kKeyLength, 0, fixture.primary), -storage::kIndexDamaged);
  EXPECT_EQ(remove(1), storage::kIndexDamaged);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].location, storage::kIndexDeleteLocation.number);
  EXPECT_EQ(messages.shown()[0].status, storage::kIndexDamaged);
}

TEST_F(KeyIndexTest, FailuresInsideTheTreeMarkTheIndexDamaged) {
  struct Case {
    const char* what;
    int16_t max_height;
    int32_t capacity;
    int16_t status;
  };
  for (const Case c :
       {Case{"index full", 12, 2, storage::kFileFull}, Case{"too high", 1, 80, storage::kIndexDamaged}}) {
    std::string b = bytes();
    storage::IndexHeader h = header();
    h.max_height = static_cast<uint16_t>(c.max_height);
    h.capacity = c.capacity;
    storage::encode_index_header(h, reinterpret_cast<uint8_t*>(b.data()));
    fixture.write_file(test_support::kPrimaryIndex, b);
    messages.clear();
    int16_t status = 0;
    for (int v = 1; v <= 5 && status == 0; ++v) status = insert(v);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(header().damaged, 'Y') << c.what;
    ASSERT_EQ(messages.shown().size(), 1u) << c.what;
    EXPECT_EQ(messages.shown()[0].location, storage::kIndexInsertLocation.number);
    fixture.write_file(
        test_support::kPrimaryIndex,
        test_support::index_file_bytes(static_cast<uint16_t>(node_size()), 80, kKeyLength, 4, 12));
  }
}

// Bytes of a damaged tree that a fuzzing run found: a node's count and a child pointer
// changed in a tree of three levels. The inserts that meet them give statuses (the
// damaged one among them); none moves entries by a position the node does not have.
TEST_F(KeyIndexTest, InsertsIntoATreeWithAChangedCountAndChildStayInsideTheirNodes) {
  for (int v = 1; v <= 40; ++v) ASSERT_EQ(insert(v * 7 % 41), 0);
  std::string b = bytes();
  const std::pair<size_t, uint8_t> patches[] = {
      {0x006a, 0x04}, {0x00e9, 0x03}, {0xfb30, 0x30}, {0x3030, 0x31}, {0x3600, 0x00}};
  for (const auto& [at, byte] : patches) {
    const size_t offset = at % (b.size() + 1);
    if (offset == b.size()) {
      b.push_back(static_cast<char>(byte));
    } else {
      b[offset] = static_cast<char>(byte);
    }
  }
  fixture.write_file(test_support::kPrimaryIndex, b);
  std::vector<int16_t> statuses;
  for (int v : {16, 3, 45, 46}) statuses.push_back(insert(v));
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), storage::kIndexDamaged), statuses.end());
}

// A child pointer of the tree's second level that leads back up the path, to the root
// or to the node itself: a delete whose descent takes it is the damaged status (message
// 36), before it writes any node.
TEST_F(KeyIndexTest, DeleteThroughAChildThatLeadsBackUpThePathIsDamaged) {
  for (int v = 1; v <= 40; ++v) ASSERT_EQ(insert(v * 7 % 41), 0);
  ASSERT_EQ(header().height, 3);
  const std::string sound = bytes();
  const int32_t root = header().root;
  const int32_t second = child_of(root, 0);
  const V leftmost_leaf = keys_of(child_of(second, 0));
  ASSERT_FALSE(leftmost_leaf.empty());
  for (const int32_t back_to : {root, second}) {
    std::string b = sound;
    runtime::put_be32(reinterpret_cast<uint8_t*>(b.data()) + node_size() * static_cast<size_t>(second) + 2,
                      back_to);
    for (const int32_t value : leftmost_leaf) {
      SCOPED_TRACE("key " + std::to_string(value) + ", back to node " + std::to_string(back_to));
      fixture.write_file(test_support::kPrimaryIndex, b);
      messages.clear();
      EXPECT_EQ(remove(value), storage::kIndexDamaged);
      EXPECT_EQ(header().damaged, 'Y');
      ASSERT_EQ(messages.shown().size(), 1u);
      EXPECT_EQ(messages.shown()[0].location, storage::kIndexDeleteLocation.number);
      EXPECT_EQ(bytes().substr(il::kHeaderSize), b.substr(il::kHeaderSize)) << "a node was written";
    }
  }
}

TEST_F(KeyIndexTest, HeaderThatDisagreesWithTheDictionaryIsDamaged) {
  ASSERT_EQ(insert(1), 0);
  std::string b = bytes();
  b[storage::index_layout::kKeyLength + 1] = 14;  // the dictionary gives 10
  fixture.write_file(test_support::kPrimaryIndex, b);
  Key k = key(1);
  EXPECT_EQ(storage::index_find(k.data(), 0, 0, fixture.primary), -storage::kIndexDamaged);
  EXPECT_EQ(insert(1), storage::kIndexDamaged);
  EXPECT_EQ(header().damaged, 'Y');
}

// A randomized run of inserts, deletes and finds against an ordered set of the same
// keys, with the tree's invariants checked along the way.
class KeyIndexModelTest : public KeyIndexTest, public ::testing::WithParamInterface<uint16_t> {
 protected:
  KeyIndexModelTest() : KeyIndexTest(options_for(GetParam())) {}
  static StorageFixtureOptions options_for(uint16_t max_keys) {
    StorageFixtureOptions options;
    options.primary_max_keys = max_keys;
    options.index_capacity = 16000;
    options.max_height = 20;
    return options;
  }
};

TEST_P(KeyIndexModelTest, HundredThousandOperationsAgreeWithAnOrderedModel) {
  std::mt19937 random(20261222u + GetParam());
  std::set<Key> model;
  int next_record = 1;
  constexpr int kOperations = 100000;
  for (int op = 1; op <= kOperations; ++op) {
    const int choice = static_cast<int>(random() % 100);
    if (choice < 45) {
      // Data keys repeat often: the record number keeps the keys apart.
      char number[8];
      std::snprintf(number, sizeof number, "%06u", static_cast<unsigned>(random() % 3000));
      const Key k = fixture.primary_key(number, next_record++);
      ASSERT_EQ(storage::index_insert(k.data(), fixture.primary), 0) << "op " << op;
      model.insert(k);
    } else if (choice < 80) {
      if (model.empty()) continue;
      auto it = model.lower_bound(key(static_cast<int>(random() % 3000)));
      if (it == model.end()) it = model.begin();
      ASSERT_EQ(storage::index_delete(it->data(), fixture.primary), 0) << "op " << op;
      const Key gone = *it;
      model.erase(it);
      ASSERT_EQ(storage::index_delete(gone.data(), fixture.primary), storage::kKeyNotFound) << "op " << op;
    } else {
      char number[8];
      std::snprintf(number, sizeof number, "%06u", static_cast<unsigned>(random() % 3000));
      Key probe =
          fixture.primary_key(number, static_cast<int32_t>(random() % static_cast<unsigned>(next_record)));
      const int mode = static_cast<int>(random() % 3) - 1;
      const int16_t prefix = mode == 0 ? static_cast<int16_t>(random() % 7) : kKeyLength;
      Key search = probe;
      if (mode == 0) std::fill(search.begin() + prefix, search.end(), 0);
      auto expected = model.end();
      if (mode == 0) {
        expected = model.lower_bound(search);
        if (expected != model.end() &&
            !std::equal(search.begin(), search.begin() + prefix, expected->begin())) {
          expected = model.end();
        }
      } else if (mode == 1) {
        expected = model.upper_bound(search);
      } else {
        expected = model.lower_bound(search);
        expected = expected == model.begin() ? model.end() : std::prev(expected);
      }
      const int32_t found =
          storage::index_find(probe.data(), prefix, static_cast<int16_t>(mode), fixture.primary);
      if (expected == model.end()) {
        ASSERT_EQ(found, -storage::kKeyNotFound) << "op " << op << " mode " << mode;
      } else {
        ASSERT_EQ(probe, *expected) << "op " << op << " mode " << mode;
        ASSERT_EQ(found, runtime::get_be32(expected->data() + 6)) << "op " << op;
      }
    }
    if (op % 20000 == 0) {
      storage::CheckReport report;
      std::vector<storage::IndexKey> keys;
      storage::check_index_tree(fixture.primary, report, &keys);
      ASSERT_TRUE(report.lines().empty()) << "op " << op << ": " << report.lines()[0];
      ASSERT_EQ(keys, std::vector<storage::IndexKey>(model.begin(), model.end())) << "op " << op;
    }
  }
  EXPECT_TRUE(messages.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(MaximumKeys, KeyIndexModelTest, ::testing::Values(uint16_t{4}, uint16_t{36}),
                         [](const auto& case_info) { return std::to_string(case_info.param) + "KeysANode"; });

}  // namespace
