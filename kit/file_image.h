// A file of fixed-length records built in memory before it is written: record k starts
// at k times the record length. Record files keep their four header numbers in the
// first 16 bytes of record 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

class FileImage {
 public:
  FileImage(uint16_t record_length, int32_t records, uint8_t fill = 0);

  uint16_t record_length() const { return record_length_; }
  int32_t record_count() const;
  uint8_t* record(int32_t n);
  const uint8_t* record(int32_t n) const;
  // Appends a record filled with `fill` and returns its number.
  int32_t append(uint8_t fill = 0);
  // Marks records first..last free (every byte FFh).
  void make_free(int32_t first, int32_t last);

  void set_header(int32_t next_free, int32_t in_use, int32_t capacity, int32_t highest);
  // The header of a file whose records 1..count are all in use and which may not grow.
  void set_full_header(int32_t count);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Writes the whole file; an empty string on success, else what failed.
  std::string write(const std::filesystem::path& path) const;

 private:
  uint16_t record_length_;
  std::vector<uint8_t> bytes_;
};

// Writes bytes as a whole file; an empty string on success, else what failed.
std::string write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Writes a record file laid out to its capacity without holding it in memory: record 0
// as given (record length bytes), then `capacity` free records (every byte FFh).
std::string write_laid_out_file(const std::filesystem::path& path, const std::vector<uint8_t>& record_zero,
                                int32_t capacity);

}  // namespace kit
