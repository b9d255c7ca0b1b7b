// Fixed-length record files built in memory (see file_image.h).
#include "kit/file_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "files/record_file_header.h"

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

void FileImage::set_header(int32_t next_free, int32_t in_use, int32_t capacity, int32_t highest) {
  files::encode_file_header(files::FileHeader{next_free, in_use, capacity, highest}, record(0));
}

void FileImage::set_full_header(int32_t count) {
  set_header(count + 1, count, count, count);
}

std::string FileImage::write(const std::filesystem::path& path) const {
  return write_bytes(path, bytes_);
}

namespace {

// Files are written one page a call. The kernel caches the pages of a write in one
// folio as large as the write (up to 2 MiB here), and every later small write into a
// large folio walks all of its blocks: a record write into a file laid out in one
// 40 MB write costs 5 to 9 times what it costs when the file was written a page at a
// time. The bytes of the file are the same either way.
constexpr size_t kLayoutPiece = 4096;

// An output file without a stream buffer that writes what it is given in pieces
// ending on page boundaries of the file, each piece one write to the kernel.
class PagedOutput {
 public:
  explicit PagedOutput(const std::filesystem::path& path) : path_(path) {
    out_.rdbuf()->pubsetbuf(nullptr, 0);
    out_.open(path, std::ios::binary | std::ios::trunc);
  }

  void write(const uint8_t* bytes, size_t size) {
    for (size_t at = 0; out_ && at < size;) {
      const size_t piece = std::min(kLayoutPiece - written_ % kLayoutPiece, size - at);
      out_.write(reinterpret_cast<const char*>(bytes + at), static_cast<std::streamsize>(piece));
      at += piece;
      written_ += piece;
    }
  }

  // "" or what failed.
  std::string close() {
    if (out_) out_.close();
    if (!out_) return path_.string() + ": cannot write: " + std::strerror(errno);
    return "";
  }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  size_t written_ = 0;
};

}  // namespace

std::string write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  PagedOutput out(path);
  out.write(bytes.data(), bytes.size());
  return out.close();
}

std::string write_laid_out_file(const std::filesystem::path& path, const std::vector<uint8_t>& record_zero,
                                int32_t capacity) {
  PagedOutput out(path);
  out.write(record_zero.data(), record_zero.size());
  // The free records are handed over 4096 records at a time.
  const size_t chunk_records = 4096;
  std::vector<uint8_t> free_records(chunk_records * record_zero.size(), 0xFF);
  for (int64_t left = capacity; left > 0;) {
    size_t n = left < static_cast<int64_t>(chunk_records) ? static_cast<size_t>(left) : chunk_records;
    out.write(free_records.data(), n * record_zero.size());
    left -= static_cast<int64_t>(n);
  }
  return out.close();
}

}  // namespace kit
