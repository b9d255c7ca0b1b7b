// The host's file calls (see host_files.h).
#include "platform/host_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

int linux_open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int linux_lock(int fd, int command, struct flock* request) {
  return ::fcntl(fd, command, request);
}
void* linux_map(int fd, size_t length) {
  void* bytes = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return bytes == MAP_FAILED ? nullptr : bytes;
}
ssize_t linux_mapped_read(const void* from, void* buffer, size_t count) {
  std::memcpy(buffer, from, count);
  return static_cast<ssize_t>(count);
}
ssize_t linux_mapped_write(void* to, const void* buffer, size_t count) {
  std::memcpy(to, buffer, count);
  return static_cast<ssize_t>(count);
}

const HostFileCalls linux_calls = {
    linux_open, ::close,     ::read,    ::write,    ::pread,           ::pwrite,
    ::lseek,    ::ftruncate, ::fstat,   linux_lock, ::unlink,          ::fsync,
    ::rename,   ::fstatfs,   linux_map, ::munmap,   linux_mapped_read, linux_mapped_write};

const HostFileCalls* installed = &linux_calls;

}  // namespace

const HostFileCalls& linux_host_files() {
  return linux_calls;
}
const HostFileCalls& host_files() {
  return *installed;
}
void set_host_files(const HostFileCalls* table) {
  installed = table != nullptr ? table : &linux_calls;
}

}  // namespace platform
