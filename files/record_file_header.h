// The 16-byte header that opens every record file (record 0), and the first 16 bytes
// of node 0 of every index file:
//
//   Offset  Size  Field
//   0       4     next-free hint (a record number; 0 when none is known)
//   4       4     records in use
//   8       4     capacity (data records the file holds)
//   12      4     highest record number in use
//
// All four are big-endian signed 32-bit numbers. This is the one statement of the
// header; the record store and the key index read and write it through these.
#pragma once

#include <cstdint>

#include "runtime/big_endian.h"

namespace files {

namespace file_header {
constexpr int kNextFree = 0;
constexpr int kInUse = 4;
constexpr int kCapacity = 8;
constexpr int kHighest = 12;
constexpr int kSize = 16;
static_assert(kHighest + 4 == kSize);
}  // namespace file_header

// The record file header, in memory order.
constexpr int kFileHeaderSize = file_header::kSize;
struct FileHeader {
  int32_t next_free = 0;
  int32_t in_use = 0;
  int32_t capacity = 0;
  int32_t highest = 0;
};

inline FileHeader decode_file_header(const uint8_t* bytes) {
  return FileHeader{
      runtime::get_be32(bytes + file_header::kNextFree), runtime::get_be32(bytes + file_header::kInUse),
      runtime::get_be32(bytes + file_header::kCapacity), runtime::get_be32(bytes + file_header::kHighest)};
}

inline void encode_file_header(const FileHeader& header, uint8_t* bytes) {
  runtime::put_be32(bytes + file_header::kNextFree, header.next_free);
  runtime::put_be32(bytes + file_header::kInUse, header.in_use);
  runtime::put_be32(bytes + file_header::kCapacity, header.capacity);
  runtime::put_be32(bytes + file_header::kHighest, header.highest);
}

}  // namespace files
