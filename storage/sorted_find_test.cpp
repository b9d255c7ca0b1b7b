// Binary search in files kept in key order, over free records.
#include "storage/sorted_find.h"

#include <gtest/gtest.h>

#include <string>

#include "files/file_service.h"
#include "tests/support/storage_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Builds small record files from lists of two-letter keys and runs the binary searches over them
// through a real file handle. Each test opens its file with open, searches, then checks the record
// number, the shared buffer and the messages recorded.
constexpr uint16_t kLength = 16;

// A record file whose records hold the given two-letter keys at offset 2 ("" = free).
class SortedFindTest : public ::testing::Test {
 protected:
  int16_t open(const std::vector<std::string>& keys) {
    std::string file = test_support::record_file_bytes(kLength, static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
      // Record 0 is the header, so key i goes into record i + 1. The 2 + 2 + 12 characters fill
      // exactly kLength, which keeps the later records in place.
      if (!keys[i].empty()) file.replace((i + 1) * kLength, kLength, "r:" + keys[i] + std::string(12, '.'));
    }
    directory.write("SORTED.DAT", file);
    std::string name = directory / "SORTED.DAT";
    int16_t handle = -1;
    EXPECT_EQ(files::fs_open(name.data(), 0, &handle), 0);
    return handle;
  }
  int32_t find(int16_t handle, int32_t high, const char* key) {
    return storage::sorted_find(1, high, reinterpret_cast<const uint8_t*>(key), 2, buffer, kLength, 2, handle,
                                runtime::MessageLocation{63}, 44);
  }
  ~SortedFindTest() override { test_support::reset_storage_state(); }

  test_support::MessageRecorder messages;
  test_support::TempDirectory directory;
  uint8_t buffer[kLength];
};

TEST_F(SortedFindTest, KeysOnBothSidesOfARunOfFreeRecordsAreFound) {
  const int16_t h = open({"AA", "BB", "CC", "DD", "", "", "", "", "", "ZZ"});
  EXPECT_EQ(find(h, 10, "ZZ"), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 2, 2), "ZZ");
  // The first middle, 5, is free and the probe runs on to ZZ at 10; that is above BB, so high
  // becomes 4 and the next middle, 2, matches.
  EXPECT_EQ(find(h, 10, "BB"), 2);
  EXPECT_EQ(find(h, 10, "AA"), 1);
  EXPECT_EQ(find(h, 10, "DD"), 4);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SortedFindTest, MissingKeyShowsTheCallersNotFoundStatus) {
  const int16_t h = open({"AA", "CC", "", "EE"});
  for (const char* key : {"BB", "A0", "ZZ"}) {
    messages.clear();
    EXPECT_EQ(find(h, 4, key), 0) << key;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].location, 63);
    EXPECT_EQ(messages.shown()[0].status, 44);
  }
  messages.clear();
  EXPECT_EQ(find(h, 0, "AA"), 0);   // an empty range reads nothing
  EXPECT_EQ(find(h, 9, "ZZ"), -5);  // beyond the end of the file
  EXPECT_EQ(messages.shown().back().status, 5);
}

TEST_F(SortedFindTest, FirstOfARunStepsBackOverFreeRecords) {
  // The search starts at 4, which is free, and matches at 5. The walk back passes 4, accepts 3 and
  // 2 and stops at AA in 1, so record 2 must be read again to leave BB in the buffer.
  const int16_t h = open({"AA", "BB", "BB", "", "BB", "BB", "CC"});
  const int32_t first = storage::sorted_find_first(7, reinterpret_cast<const uint8_t*>("BB"), 2, buffer,
                                                   kLength, 2, h, runtime::MessageLocation{63}, 44);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 2, 2), "BB");
}

}  // namespace
