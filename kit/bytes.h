// Stored forms of values in the suite's files: big-endian integers, doubles in the
// machine's little-endian order, zero-terminated and blank-padded texts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kit {

inline void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint16_t get_be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t get_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Doubles travel as 8 bytes in the order of the DOS machine: little-endian IEEE.
inline void put_le_double(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline double get_le_double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Copies at most size - 1 characters and zero-fills the rest of the area, so the text
// is always terminated.
inline void put_zstring(uint8_t* p, size_t size, std::string_view text) {
  std::memset(p, 0, size);
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(p, text.data(), n);
}

// A text area read with a precision of its size: the characters, zero-padded; a text
// that fills the area has no terminator.
inline void put_zero_padded(uint8_t* p, size_t size, std::string_view text) {
  std::memset(p, 0, size);
  std::memcpy(p, text.data(), text.size() < size ? text.size() : size);
}

// A text field of the data files: the characters, blank-padded to the width.
inline void put_blank_padded(uint8_t* p, size_t width, std::string_view text) {
  std::memset(p, ' ', width);
  size_t n = text.size() < width ? text.size() : width;
  std::memcpy(p, text.data(), n);
}

// The zero-terminated text stored at p, read no further than size bytes.
inline std::string_view get_zstring(const uint8_t* p, size_t size) {
  const char* s = reinterpret_cast<const char*>(p);
  size_t n = 0;
  while (n < size && s[n] != '\0') ++n;
  return {s, n};
}

}  // namespace kit
