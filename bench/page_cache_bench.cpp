// What the size of the writes that lay a file out does to later record writes (run by
// hand: bench/storage --page-cache [FILE RECORD_LENGTH]). The kernel caches the pages of
// one write in one page-cache folio as large as the write, and a small write into a
// large folio costs more. For each way of laying a 40 MiB file out, prints the folios
// its cached pages form (pages per folio : number of folios; from /proc/self/pagemap
// and /proc/kpageflags, so run as root) and the mean time of a 400-byte pwrite at a
// random record. Given a FILE and its record length instead, measures that file as it
// stands (it is written to: use a copy).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace {

constexpr size_t kPage = 4096;
constexpr uint64_t kPresent = uint64_t{1} << 63;
constexpr uint64_t kFrameMask = (uint64_t{1} << 55) - 1;
constexpr uint64_t kCompoundHead = uint64_t{1} << 15;
constexpr uint64_t kCompoundTail = uint64_t{1} << 16;

// Pages per folio -> number of folios, over the cached pages of the file's first `size`
// bytes. Empty when the page flags cannot be read.
std::map<size_t, size_t> folios_of(int fd, size_t size) {
  std::map<size_t, size_t> folios;
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return folios;
  const size_t pages = size / kPage;
  std::vector<unsigned char> resident(pages);
  ::mincore(map, size, resident.data());
  const auto* bytes = static_cast<const volatile char*>(map);
  for (size_t p = 0; p < pages; ++p) {
    if ((resident[p] & 1) != 0) static_cast<void>(bytes[p * kPage]);  // map the cached page
  }
  const int page_map = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  const int page_flags = ::open("/proc/kpageflags", O_RDONLY | O_CLOEXEC);
  size_t run = 0;
  auto close_run = [&] {
    if (run != 0) ++folios[run];
    run = 0;
  };
  const uint64_t first_page = reinterpret_cast<uintptr_t>(map) / kPage;
  for (size_t p = 0; page_map >= 0 && page_flags >= 0 && p < pages; ++p) {
    uint64_t entry = 0;
    uint64_t flags = 0;
    if (::pread(page_map, &entry, sizeof entry, static_cast<off_t>((first_page + p) * sizeof entry)) != 8 ||
        (entry & kPresent) == 0) {
      close_run();
      continue;
    }
    if (::pread(page_flags, &flags, sizeof flags, static_cast<off_t>((entry & kFrameMask) * sizeof flags)) !=
        8) {
      close_run();
      continue;
    }
    if ((flags & kCompoundTail) == 0) close_run();  // a head or a page of its own starts a folio
    ++run;
  }
  close_run();
  if (page_map >= 0) ::close(page_map);
  if (page_flags >= 0) ::close(page_flags);
  ::munmap(map, size);
  return folios;
}

double pwrite_us(int fd, size_t size, size_t record_length, int calls) {
  std::mt19937 random(7);
  std::vector<char> record(record_length, 'x');
  const size_t records = size / record_length;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    const auto at = static_cast<off_t>((random() % records) * record_length);
    if (::pwrite(fd, record.data(), record_length, at) != static_cast<ssize_t>(record_length)) return -1;
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

void report(const char* what, int fd, size_t size, size_t record_length) {
  std::printf("%-44s", what);
  const std::map<size_t, size_t> folios = folios_of(fd, size);
  std::string shown;
  for (const auto& [pages, count] : folios)
    shown += std::to_string(pages) + ":" + std::to_string(count) + " ";
  std::printf(" %-40s %7.2f\n", folios.empty() ? "(page flags unreadable)" : shown.c_str(),
              pwrite_us(fd, size, record_length, 20000));
}

enum class Then { Nothing, Sync, EvictReadRandom, EvictReadInOrder, EvictReadInOrderNoReadahead };

void lay_out_and_report(const std::string& path, size_t piece, Then then, const char* what) {
  constexpr size_t kSize = size_t{40} << 20;
  constexpr size_t kRecord = 400;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> free_bytes(kSize, static_cast<char>(0xFF));
  for (size_t at = 0; at < kSize; at += piece) {
    if (::write(fd, free_bytes.data() + at, std::min(piece, kSize - at)) < 0) break;
  }
  char record[kRecord];
  if (then == Then::Sync) ::fsync(fd);
  if (then == Then::EvictReadRandom || then == Then::EvictReadInOrder ||
      then == Then::EvictReadInOrderNoReadahead) {
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (then == Then::EvictReadInOrderNoReadahead) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    std::mt19937 random(3);
    for (size_t i = 0; i < kSize / kRecord; ++i) {
      const size_t n = then == Then::EvictReadRandom ? random() % (kSize / kRecord) : i;
      if (::pread(fd, record, kRecord, static_cast<off_t>(n * kRecord)) < 0) break;
    }
  }
  report(what, fd, kSize, kRecord);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-44s %-40s %7s\n", "file", "folios (pages:count)", "pwrite us");
  if (argc == 3) {
    const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
    const off_t end = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : -1;
    const size_t record_length = std::strtoul(argv[2], nullptr, 10);
    if (end <= 0 || record_length == 0) {
      std::fprintf(stderr, "page_cache_bench: cannot measure %s\n", argv[1]);
      return 1;
    }
    report(argv[1], fd, static_cast<size_t>(end) / kPage * kPage, record_length);
    ::close(fd);
    return 0;
  }
  test_support::TempDirectory directory;
  const std::string path = directory.path() + "LAYOUT.DAT";
  lay_out_and_report(path, size_t{40} << 20, Then::Nothing, "one 40 MiB write");
  lay_out_and_report(path, size_t{1} << 20, Then::Nothing, "1 MiB writes");
  lay_out_and_report(path, size_t{64} << 10, Then::Nothing, "64 KiB writes");
  lay_out_and_report(path, kPage, Then::Nothing, "4 KiB writes");
  lay_out_and_report(path, size_t{40} << 20, Then::Sync, "one write, synced (extents written)");
  lay_out_and_report(path, size_t{40} << 20, Then::EvictReadRandom, "one write, evicted, read at random");
  lay_out_and_report(path, kPage, Then::EvictReadInOrder, "4 KiB writes, evicted, read in order");
  lay_out_and_report(path, kPage, Then::EvictReadInOrderNoReadahead, "the same without read-ahead");
  return 0;
}
