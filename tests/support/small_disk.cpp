// The small file system of a test (see small_disk.h).
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace test_support {
namespace {

// Mounts a size-limited tmpfs over a directory, fills it down to a chosen free space and detaches
// it again. The mount is tried directly first, and on refusal once more inside a new user and
// mount namespace. Mount before filling, because fill_disk measures whatever file system holds the
// directory.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

// One write of `count` bytes: 0, or the error it failed with.
int write_once(int fd, const char* bytes, size_t count) {
  return ::write(fd, bytes, count) < 0 ? errno : 0;
}

}  // namespace

std::string mount_small_disk(const std::string& directory, size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) return "";
  const int as_is = errno;
  // Read before unshare, since afterwards the ids show as unmapped until the maps are written.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  // On success the process stays in the new namespaces, and the mount is seen only there. The
  // kernel refuses this to a process with several threads.
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    // An unprivileged process must deny setgroups before the kernel accepts its gid_map. User 1000
    // then writes "0 1000 1" and becomes root inside.
    write_text("/proc/self/setgroups", "deny");
    write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) return "";
  }
  return std::string("mounting a tmpfs was refused (") + std::strerror(as_is) +
         ") and no user namespace allows it (" + std::strerror(errno) + ")";
}

bool unmount_small_disk(const std::string& directory) {
  return ::umount2(directory.c_str(), MNT_DETACH) == 0;
}

int fill_disk(const std::string& directory, uint64_t leave_bytes) {
  const std::string path = directory + "/FILLER";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return errno;
  const uint64_t available = free_bytes(directory);
  const std::vector<char> block(4096, 'f');
  int error = 0;
  // Whole blocks only, so up to 4095 bytes more than asked may stay free: 40960 available and
  // 10000 to leave gives 7 blocks, with 12288 left.
  for (uint64_t written = 0; error == 0 && written + block.size() + leave_bytes <= available;
       written += block.size())
    error = write_once(fd, block.data(), block.size());
  // Nothing at all left: blocks, then bytes, until the disk refuses them.
  while (leave_bytes == 0 && error == 0) error = write_once(fd, block.data(), block.size());
  if (leave_bytes == 0 && error == ENOSPC) {
    while ((error = write_once(fd, block.data(), 1)) == 0) {}
  }
  ::close(fd);
  // With leave_bytes 0, ENOSPC is the expected result; otherwise 0 is.
  return error;
}

uint64_t free_bytes(const std::string& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return UINT64_MAX;
  return uint64_t{info.f_bavail} * info.f_frsize;
}

}  // namespace test_support
