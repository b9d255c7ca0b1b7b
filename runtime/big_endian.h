// Big-endian integers as every data, index, dictionary, layout and message file of
// the suite stores them (most significant byte first).
#pragma once

#include <cstdint>

namespace runtime {

inline int32_t get_be32(const uint8_t* bytes) {
  return static_cast<int32_t>((uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                              (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]});
}

inline void put_be32(uint8_t* bytes, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  bytes[0] = static_cast<uint8_t>(bits >> 24);
  bytes[1] = static_cast<uint8_t>(bits >> 16);
  bytes[2] = static_cast<uint8_t>(bits >> 8);
  bytes[3] = static_cast<uint8_t>(bits);
}

inline int16_t get_be16(const uint8_t* bytes) {
  return static_cast<int16_t>((uint16_t{bytes[0]} << 8) | uint16_t{bytes[1]});
}

inline void put_be16(uint8_t* bytes, int16_t value) {
  uint16_t bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(bits >> 8);
  bytes[1] = static_cast<uint8_t>(bits);
}

}  // namespace runtime
