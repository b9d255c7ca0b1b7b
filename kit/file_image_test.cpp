// The file writers lay files down a page a write; what arrives must be exactly the
// bytes given, whatever the record length, across every piece boundary.
#include "kit/file_image.h"

#include <gtest/gtest.h>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

TEST(FileImage, LaidOutFilesHoldRecordZeroThenFreeRecordsWhateverTheRecordLength) {
  test::TempDir dir;
  // 121-byte records cross page boundaries inside a record; 4096-byte ones end on
  // them; 4096 records of 400 bytes fill exactly one run of the writer.
  struct Case {
    size_t record_length;
    int32_t capacity;
  } cases[] = {{121, 100}, {4096, 3}, {400, 4096}, {400, 4097}, {16, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> record_zero(c.record_length);
    for (size_t i = 0; i < record_zero.size(); ++i) record_zero[i] = static_cast<uint8_t>(i % 251);
    const auto path =
        dir.path() / ("laid_out_" + std::to_string(c.record_length) + "_" + std::to_string(c.capacity));
    ASSERT_EQ(write_laid_out_file(path, record_zero, c.capacity), "");
    const std::vector<uint8_t> bytes = test::read_bytes(path);
    ASSERT_EQ(bytes.size(), c.record_length * (static_cast<size_t>(c.capacity) + 1)) << c.record_length;
    EXPECT_TRUE(std::equal(record_zero.begin(), record_zero.end(), bytes.begin())) << c.record_length;
    EXPECT_EQ(std::count(bytes.begin() + static_cast<long>(c.record_length), bytes.end(), 0xFF),
              static_cast<long>(bytes.size() - c.record_length))
        << c.record_length;
  }
}

TEST(FileImage, WrittenBytesArriveWholeAndAWriteThatFailsSaysSo) {
  test::TempDir dir;
  std::vector<uint8_t> bytes(3 * 4096 + 17);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7) % 256);
  ASSERT_EQ(write_bytes(dir.path() / "whole.dat", bytes), "");
  EXPECT_EQ(test::read_bytes(dir.path() / "whole.dat"), bytes);
  EXPECT_NE(write_bytes(dir.path() / "missing" / "whole.dat", bytes), "");
}

}  // namespace
}  // namespace kit
