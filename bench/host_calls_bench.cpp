// What each kind of kernel call the record store makes costs on this machine, on two
// files of the storage benchmark's size: one laid out in a single write (as the
// benchmark's fixture and the installation kit lay out their files) and one laid out
// 4096 bytes a write. A file written in large pieces sits in the page cache in large
// folios, and every later small write to it costs more. Prints the mean microseconds of
// each call, one at a time, at random record offsets.
//   host_calls_bench [--calls N]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace {

constexpr int kRecordSize = 400;
constexpr int kNodeSize = 1014;
constexpr int kRecords = 100000;

double mean_us(int calls, const std::function<void(int)>& call) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) call(i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

int laid_out(const std::string& path, size_t piece) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const std::vector<char> bytes(size_t{kRecords} * kRecordSize, '\xFF');
  for (size_t at = 0; fd >= 0 && at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  int calls = 100000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--calls") calls = std::stoi(argv[i + 1]);
  }
  test_support::TempDirectory directory;
  std::printf("mean microseconds per call, %d calls each, at random offsets of a %d-record file\n", calls,
              kRecords);
  std::printf("%-28s %10s %17s\n", "call", "one write", "4096-byte writes");
  const int whole = laid_out(directory / "WHOLE.DAT", size_t{kRecords} * kRecordSize);
  const int pieces = laid_out(directory / "PIECES.DAT", 4096);
  if (whole < 0 || pieces < 0) {
    std::fprintf(stderr, "host_calls_bench: cannot lay out the files\n");
    return 1;
  }
  char buffer[kNodeSize] = {};
  std::mt19937 random(7);
  auto record_offset = [&] { return static_cast<off_t>(random() % kRecords) * kRecordSize; };
  auto node_offset = [&] {
    return static_cast<off_t>(random() % (kRecords * kRecordSize / kNodeSize - 1)) * kNodeSize;
  };
  // One record's region, for F_OFD_SETLK or F_OFD_GETLK.
  auto region_call = [](int fd, int command, short type, off_t at) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = at;
    request.l_len = kRecordSize;
    return ::fcntl(fd, command, &request);
  };
  struct Row {
    const char* name;
    std::function<void(int fd)> call;
  } rows[] = {
      {"pread of a record", [&](int fd) { (void)::pread(fd, buffer, kRecordSize, record_offset()); }},
      {"pread of a node", [&](int fd) { (void)::pread(fd, buffer, kNodeSize, node_offset()); }},
      {"pwrite of a record", [&](int fd) { (void)::pwrite(fd, buffer, kRecordSize, record_offset()); }},
      {"pwrite of a node", [&](int fd) { (void)::pwrite(fd, buffer, kNodeSize, node_offset()); }},
      {"pwrite of a 16-byte header", [&](int fd) { (void)::pwrite(fd, buffer, 16, 0); }},
      {"lock test (F_OFD_GETLK)",
       [&](int fd) { (void)region_call(fd, F_OFD_GETLK, F_WRLCK, record_offset()); }},
      {"lock and unlock (2 calls)",
       [&](int fd) {
         const off_t at = record_offset();
         (void)region_call(fd, F_OFD_SETLK, F_WRLCK, at);
         (void)region_call(fd, F_OFD_SETLK, F_UNLCK, at);
       }},
  };
  for (const Row& row : rows) {
    const double a = mean_us(calls, [&](int) { row.call(whole); });
    const double b = mean_us(calls, [&](int) { row.call(pieces); });
    std::printf("%-28s %10.2f %17.2f\n", row.name, a, b);
  }
  ::close(whole);
  ::close(pieces);
  return 0;
}
