// Byte order of everything the data-file manager stores: integers in record, index and
// dictionary files are big-endian, doubles are 8 bytes in little-endian order. Reads
// and writes go through these helpers so that no caller depends on the machine's order
// or on the alignment of the bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace files {

inline uint16_t load_be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline int32_t load_be32(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                              (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}
inline void store_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void store_be32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline double load_le_double(const uint8_t* p) {
  uint8_t bytes[8];
  std::memcpy(bytes, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 4; ++i) std::swap(bytes[i], bytes[7 - i]);
  }
  double value;
  std::memcpy(&value, bytes, 8);
  return value;
}
inline void store_le_double(uint8_t* p, double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 4; ++i) std::swap(bytes[i], bytes[7 - i]);
  }
  std::memcpy(p, bytes, 8);
}

}  // namespace files
