// A station killed at a chosen host call (see kill_at_call.h).
#include "tests/support/kill_at_call.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host_files.h"
#include "platform/host_files_fault.h"

namespace test_support {
namespace {

// Ends a forked child with SIGKILL at a chosen host call, and counts beforehand how many such
// calls a piece of work makes. A table of forwarders stands in for the Linux host calls: each
// counts first, then passes its arguments on unchanged. The two counters are shared by the
// forwarders and run_killed_at_call, which sets them only in the child, before it installs the
// table, so the parent's copies stay 0.
int calls_made = 0;
int kill_at = 0;

// The count goes up before the comparison: with kill_at 3, two calls go through and the third ends
// the process before its forwarder reaches the kernel.
void count_call() {
  if (++calls_made == kill_at) ::kill(::getpid(), SIGKILL);
}

int open_call(const char* path, int flags, mode_t mode) {
  count_call();
  return platform::linux_host_files().open(path, flags, mode);
}
int close_call(int fd) {
  count_call();
  return platform::linux_host_files().close(fd);
}
ssize_t read_call(int fd, void* buffer, size_t count) {
  count_call();
  return platform::linux_host_files().read(fd, buffer, count);
}
ssize_t write_call(int fd, const void* buffer, size_t count) {
  count_call();
  return platform::linux_host_files().write(fd, buffer, count);
}
ssize_t pread_call(int fd, void* buffer, size_t count, off_t position) {
  count_call();
  return platform::linux_host_files().pread(fd, buffer, count, position);
}
ssize_t pwrite_call(int fd, const void* buffer, size_t count, off_t position) {
  count_call();
  return platform::linux_host_files().pwrite(fd, buffer, count, position);
}
off_t lseek_call(int fd, off_t offset, int whence) {
  count_call();
  return platform::linux_host_files().lseek(fd, offset, whence);
}
int ftruncate_call(int fd, off_t length) {
  count_call();
  return platform::linux_host_files().ftruncate(fd, length);
}
int fstat_call(int fd, struct stat* info) {
  count_call();
  return platform::linux_host_files().fstat(fd, info);
}
int lock_call(int fd, int command, struct flock* request) {
  count_call();
  return platform::linux_host_files().lock(fd, command, request);
}
int unlink_call(const char* path) {
  count_call();
  return platform::linux_host_files().unlink(path);
}
int fsync_call(int fd) {
  count_call();
  return platform::linux_host_files().fsync(fd);
}
int rename_call(const char* from, const char* to) {
  count_call();
  return platform::linux_host_files().rename(from, to);
}

// The mapping's calls, so that a station is killed at a copy to or from a mapped file
// as at the write or read it stands for.
int fstatfs_call(int fd, struct statfs* info) {
  count_call();
  return platform::linux_host_files().fstatfs(fd, info);
}
void* map_call(int fd, size_t length) {
  count_call();
  return platform::linux_host_files().map(fd, length);
}
int unmap_call(void* bytes, size_t length) {
  count_call();
  return platform::linux_host_files().unmap(bytes, length);
}
ssize_t mapped_read_call(const void* from, void* buffer, size_t count) {
  count_call();
  return platform::linux_host_files().mapped_read(from, buffer, count);
}
ssize_t mapped_write_call(void* to, const void* buffer, size_t count) {
  count_call();
  return platform::linux_host_files().mapped_write(to, buffer, count);
}

// The entries are matched to the table's members by position alone. Some share a signature, as
// close_call and fsync_call do, so exchanging them would still compile.
const platform::HostFileCalls killing_calls = {
    open_call,   close_call,     read_call,  write_call, pread_call,       pwrite_call,
    lseek_call,  ftruncate_call, fstat_call, lock_call,  unlink_call,      fsync_call,
    rename_call, fstatfs_call,   map_call,   unmap_call, mapped_read_call, mapped_write_call};

}  // namespace

// The work really runs here, so its effects on the files remain and the caller must restore them
// before a killed run.
int host_calls_of(const std::function<void()>& work) {
  platform::ScopedHostFileFaults counting;
  work();
  return counting.calls();
}

bool run_killed_at_call(int call, const std::function<void()>& prepare, const std::function<void()>& work) {
  // Text still buffered in the parent would be copied into the child by fork and could be written
  // twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Runs before the table is installed, so its host calls are not counted and call 1 is the
    // first one of `work`.
    prepare();
    calls_made = 0;
    kill_at = call;
    platform::set_host_files(&killing_calls);
    work();
    // Reached only when `work` made fewer than `call` host calls. The _exit that follows skips the
    // exit handlers and static destructors copied from the parent.
    platform::set_host_files(nullptr);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {}
  // A normal exit gives false, and so does death by another signal, such as a crash in `work`.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace test_support
