// The sort job record (see sort_job.h).
#include "sort/sort_job.h"

#include <cstring>

#include "sort/little_endian.h"

namespace sort {
namespace {

namespace jl = job_layout;

// A text field of `size` bytes into a buffer of the same size, always terminated.
void text_from(char* out, const uint8_t* field, int size) {
  std::memcpy(out, field, static_cast<size_t>(size));
  out[size - 1] = '\0';
}
void text_into(uint8_t* field, const char* text, int size) {
  std::memset(field, 0, static_cast<size_t>(size));
  std::memcpy(field, text, strnlen(text, static_cast<size_t>(size - 1)));
}

}  // namespace

void encode_sort_job(const SortJob& job, uint8_t* bytes) {
  std::memset(bytes, 0, jl::kSize);
  text_into(bytes + jl::kDataFile, job.data_file, jl::kNameSize);
  text_into(bytes + jl::kNextProgram, job.next_program, jl::kNameSize);
  put_le32(bytes + jl::kFirstRecord, job.first_record);
  put_le32(bytes + jl::kEndRecord, job.end_record);
  put_le16(bytes + jl::kRecordLength, job.record_length);
  put_le16(bytes + jl::kKeyLength, job.key_length);
  put_le16(bytes + jl::kKeyOffset, static_cast<uint16_t>(job.key_offset));
  std::memcpy(bytes + jl::kPartTypes, job.part_types, jl::kParts);
  std::memcpy(bytes + jl::kPartDirections, job.part_directions, jl::kParts);
  for (int part = 0; part < jl::kParts; ++part)
    put_le16(bytes + jl::kPartLengths + 2 * part, job.part_lengths[part]);
}

SortJob decode_sort_job(const uint8_t* bytes) {
  SortJob job;
  text_from(job.data_file, bytes + jl::kDataFile, jl::kNameSize);
  text_from(job.next_program, bytes + jl::kNextProgram, jl::kNameSize);
  job.first_record = get_le32(bytes + jl::kFirstRecord);
  job.end_record = get_le32(bytes + jl::kEndRecord);
  job.record_length = get_le16(bytes + jl::kRecordLength);
  job.key_length = get_le16(bytes + jl::kKeyLength);
  job.key_offset = static_cast<int16_t>(get_le16(bytes + jl::kKeyOffset));
  // The type and direction letters are read as they stand, all ten of each: a part's
  // letter is a byte, not a text (a 0 type letter simply ends the comparison).
  std::memcpy(job.part_types, bytes + jl::kPartTypes, jl::kParts);
  job.part_types[jl::kParts] = '\0';
  std::memcpy(job.part_directions, bytes + jl::kPartDirections, jl::kParts);
  job.part_directions[jl::kParts] = '\0';
  for (int part = 0; part < jl::kParts; ++part)
    job.part_lengths[part] = get_le16(bytes + jl::kPartLengths + 2 * part);
  return job;
}

}  // namespace sort
