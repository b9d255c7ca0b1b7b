// The sort job: one 198-byte record of a station's job file "WORK%02d.DAT", written by
// a program that wants a file sorted (start_sort) and read by the sort program. Its
// integers are in the processor's order (least significant byte first). The decoded
// form holds the names with their terminators whatever bytes the record holds.
#pragma once

#include <cstdint>

namespace sort {

// Offset, size, meaning:
namespace job_layout {
constexpr int kDataFile = 0;          // 70  full name of the file to sort, zero-terminated
constexpr int kNextProgram = 70;      // 70  program after the sort ("PZPAY10"), "" for none
constexpr int kFirstRecord = 140;     // 4   first record to sort
constexpr int kEndRecord = 144;       // 4   end record, exclusive
constexpr int kRecordLength = 148;    // 2   record length in bytes
constexpr int kKeyLength = 150;       // 2   key length in bytes
constexpr int kKeyOffset = 152;       // 2   key offset in the record; negative: typed keys from 0
constexpr int kPartTypes = 154;       // 11  typed keys: type letter of parts 1 to 10
constexpr int kPartDirections = 165;  // 11  typed keys: direction of parts 1 to 10 ('D' descending)
constexpr int kPartLengths = 176;     // 20  typed keys: length of parts 1 to 10, 16-bit each
constexpr int kUnused = 196;          // 2
constexpr int kSize = 198;
constexpr int kNameSize = 70;
constexpr int kParts = 10;
static_assert(kNextProgram == kDataFile + kNameSize && kFirstRecord == kNextProgram + kNameSize);
static_assert(kPartDirections == kPartTypes + kParts + 1 && kPartLengths == kPartDirections + kParts + 1);
static_assert(kUnused == kPartLengths + 2 * kParts && kSize == kUnused + 2);
}  // namespace job_layout

constexpr char kDescending = 'D';

struct SortJob {
  char data_file[job_layout::kNameSize] = "";
  char next_program[job_layout::kNameSize] = "";
  int32_t first_record = 0;
  int32_t end_record = 0;
  uint16_t record_length = 0;
  uint16_t key_length = 0;
  int16_t key_offset = 0;
  char part_types[job_layout::kParts + 1] = "";
  char part_directions[job_layout::kParts + 1] = "";
  uint16_t part_lengths[job_layout::kParts] = {};
};

void encode_sort_job(const SortJob& job, uint8_t* bytes /* job_layout::kSize */);
SortJob decode_sort_job(const uint8_t* bytes /* job_layout::kSize */);

}  // namespace sort
