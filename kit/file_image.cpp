// Fixed-length record files built in memory (see file_image.h).
#include "kit/file_image.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "kit/bytes.h"
#include "kit/file_layouts.h"

namespace kit {

FileImage::FileImage(uint16_t record_length, int32_t records, uint8_t fill)
    : record_length_(record_length),
      bytes_(static_cast<size_t>(record_length) * static_cast<size_t>(records), fill) {}

int32_t FileImage::record_count() const {
  return static_cast<int32_t>(bytes_.size() / record_length_);
}

uint8_t* FileImage::record(int32_t n) {
  return bytes_.data() + static_cast<size_t>(n) * record_length_;
}

const uint8_t* FileImage::record(int32_t n) const {
  return bytes_.data() + static_cast<size_t>(n) * record_length_;
}

int32_t FileImage::append(uint8_t fill) {
  int32_t n = record_count();
  bytes_.resize(bytes_.size() + record_length_, fill);
  return n;
}

void FileImage::make_free(int32_t first, int32_t last) {
  for (int32_t n = first; n <= last; ++n) std::memset(record(n), 0xFF, record_length_);
}

void FileImage::set_header(int32_t next_free, int32_t in_use, int32_t capacity,
                           int32_t highest) {
  uint8_t* h = record(0);
  put_be32(h + record_header::kNextFree, static_cast<uint32_t>(next_free));
  put_be32(h + record_header::kInUse, static_cast<uint32_t>(in_use));
  put_be32(h + record_header::kCapacity, static_cast<uint32_t>(capacity));
  put_be32(h + record_header::kHighest, static_cast<uint32_t>(highest));
}

void FileImage::set_full_header(int32_t count) { set_header(count + 1, count, count, count); }

std::string FileImage::write(const std::filesystem::path& path) const {
  return write_bytes(path, bytes_);
}

std::string write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) return path.string() + ": cannot write: " + std::strerror(errno);
  return "";
}

std::string write_laid_out_file(const std::filesystem::path& path,
                                const std::vector<uint8_t>& record_zero, int32_t capacity) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(record_zero.data()),
                     static_cast<std::streamsize>(record_zero.size()));
  const size_t chunk_records = 4096;
  std::vector<char> free_records(chunk_records * record_zero.size(), static_cast<char>(0xFF));
  for (int64_t left = capacity; out && left > 0;) {
    size_t n = left < static_cast<int64_t>(chunk_records) ? static_cast<size_t>(left) : chunk_records;
    out.write(free_records.data(), static_cast<std::streamsize>(n * record_zero.size()));
    left -= static_cast<int64_t>(n);
  }
  if (out) out.close();
  if (!out) return path.string() + ": cannot write: " + std::strerror(errno);
  return "";
}

}  // namespace kit
