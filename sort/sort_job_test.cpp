// The 198-byte job record: where each field lies, and a record of any bytes decoding
// to names that end inside their fields.
#include "sort/sort_job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sort {
namespace {

TEST(SortJob, FieldsLieAtTheirOffsetsInTheProcessorsOrder) {
  SortJob job;
  std::strcpy(job.data_file, "/DATA/ZPAY07WK.DAT");
  std::strcpy(job.next_program, "PZPAY10");
  job.first_record = 1;
  job.end_record = 0x01020304;
  job.record_length = 0x0122;
  job.key_length = 34;
  job.key_offset = -1;
  // Only three letters are copied, so the zeros the arrays start with still end both texts.
  std::memcpy(job.part_types, "TID", 3);
  std::memcpy(job.part_directions, " D ", 3);
  job.part_lengths[0] = 9;
  job.part_lengths[9] = 0x0203;
  uint8_t bytes[job_layout::kSize];
  // A filler other than zero shows that encoding clears the whole record itself: without that, the
  // name padding and the two unused bytes checked below would still read 0xEE.
  std::memset(bytes, 0xEE, sizeof bytes);
  encode_sort_job(job, bytes);
  const std::string record(reinterpret_cast<char*>(bytes), sizeof bytes);
  EXPECT_EQ(record.substr(0, 19), std::string("/DATA/ZPAY07WK.DAT\0", 19));
  EXPECT_EQ(record.substr(19, 51), std::string(51, '\0'));
  EXPECT_EQ(record.substr(70, 8), std::string("PZPAY10\0", 8));
  // Five fields in a row: 1, 0x01020304, 0x0122, 34 (0x22) and -1 as ff ff. The length is passed
  // because the literal holds zero bytes, at which the string would otherwise end.
  EXPECT_EQ(record.substr(140, 14), std::string("\1\0\0\0\4\3\2\1\x22\1\x22\0\xff\xff", 14));
  EXPECT_EQ(record.substr(154, 4), std::string("TID\0", 4));
  EXPECT_EQ(record.substr(165, 4), std::string(" D \0", 4));
  EXPECT_EQ(record.substr(176, 2), std::string("\x09\0", 2));
  EXPECT_EQ(record.substr(194, 4), std::string("\3\2\0\0", 4)) << "part 10, then two unused bytes";
}

TEST(SortJob, NamesEndInsideTheirFieldsWhateverTheBytes) {
  uint8_t bytes[job_layout::kSize];
  std::memset(bytes, 'A', sizeof bytes);
  // Least significant byte first this is 0xFFFE, which as a signed 16-bit number is -2.
  bytes[152] = 0xFE;
  bytes[153] = 0xFF;
  const SortJob job = decode_sort_job(bytes);
  // All 70 bytes are letters; the terminator replaces the last one, leaving 69.
  EXPECT_EQ(std::string(job.data_file), std::string(69, 'A'));
  EXPECT_EQ(std::string(job.next_program), std::string(69, 'A'));
  EXPECT_EQ(job.first_record, 0x41414141);
  EXPECT_EQ(job.record_length, 0x4141);
  EXPECT_EQ(job.key_offset, -2);
  // All ten letters survive here, since the terminator goes into the eleventh byte.
  EXPECT_EQ(std::string(job.part_types), std::string(10, 'A'));
  EXPECT_EQ(job.part_lengths[9], 0x4141);
}

}  // namespace
}  // namespace sort
