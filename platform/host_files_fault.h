// A table of host file calls for tests that counts every call and makes chosen ones
// fail: the n-th call (counted from 1 since the table was installed) fails with an
// error number (EIO, ENOSPC, EACCES, ...), or, for a write, transfers half of its bytes
// and the write that would continue it fails with ENOSPC, as a disk that fills up in
// the middle of a write does. Every other call goes to the Linux table. The kinds of
// the calls are kept in order, so that a test can say which call it failed.
//
//   platform::ScopedHostFileFaults faults;
//   faults.fail(3, EIO);            // the third call fails
//   ... run the operation ...
//   EXPECT_EQ(faults.kind_of(3), platform::HostCall::kWrite);
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"

namespace platform {

enum class HostCall {
  kOpen,
  kClose,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kSize,
  kLock,
  kUnlock,
  kLockTest,
  kDelete,
  kSync,
  kRename,
  kFileSystem,
  kMap,
  kUnmap
};

inline const char* host_call_name(HostCall kind) {
  switch (kind) {
    case HostCall::kOpen:
      return "open";
    case HostCall::kClose:
      return "close";
    case HostCall::kRead:
      return "read";
    case HostCall::kWrite:
      return "write";
    case HostCall::kSeek:
      return "seek";
    case HostCall::kTruncate:
      return "truncate";
    case HostCall::kSize:
      return "size";
    case HostCall::kLock:
      return "lock";
    case HostCall::kUnlock:
      return "unlock";
    case HostCall::kLockTest:
      return "lock test";
    case HostCall::kDelete:
      return "delete";
    case HostCall::kSync:
      return "sync";
    case HostCall::kRename:
      return "rename";
    case HostCall::kFileSystem:
      return "file system";
    case HostCall::kMap:
      return "map";
    case HostCall::kUnmap:
      return "unmap";
  }
  return "?";
}

// Errors of a fault: an error number, or a short write.
constexpr int kShortWrite = -1;

class HostFileFaults {
 public:
  // The n-th call fails with `error` (an error number or kShortWrite).
  void fail(int call_number, int error) { faults_[call_number] = error; }
  // The `occurrence`-th call of a kind fails with `error`.
  void fail_kind(HostCall kind, int error, int occurrence = 1) { kind_faults_[{kind, occurrence}] = error; }
  // Every call from the n-th on fails with `error` (a disk that stays full).
  void fail_from(int call_number, int error) {
    from_ = call_number;
    from_error_ = error;
  }
  int calls() const { return static_cast<int>(kinds_.size()); }
  HostCall kind_of(int call_number) const { return kinds_.at(static_cast<size_t>(call_number - 1)); }
  const std::vector<HostCall>& kinds() const { return kinds_; }
  // How many calls a fault answered.
  int failed() const { return failed_; }

  // Counts a call; the error it must fail with, 0 when it goes through.
  int next(HostCall kind) {
    kinds_.push_back(kind);
    const int number = calls();
    if (continue_short_) {
      continue_short_ = false;
      if (kind == HostCall::kWrite) return answer(ENOSPC);
    }
    if (const auto found = faults_.find(number); found != faults_.end()) return answer(found->second);
    const int occurrence = ++of_kind_[kind];
    if (const auto found = kind_faults_.find({kind, occurrence}); found != kind_faults_.end()) {
      return answer(found->second);
    }
    if (from_ > 0 && number >= from_) return answer(from_error_);
    return 0;
  }
  void expect_continuation() { continue_short_ = true; }

 private:
  int answer(int error) {
    ++failed_;
    return error;
  }
  std::map<int, int> faults_;
  std::map<std::pair<HostCall, int>, int> kind_faults_;
  std::map<HostCall, int> of_kind_;
  int from_ = 0;
  int from_error_ = 0;
  bool continue_short_ = false;
  std::vector<HostCall> kinds_;
  int failed_ = 0;
};

namespace host_faults {

inline HostFileFaults* active = nullptr;

// The error of the next call of this kind, or 0. A short write is answered by the
// write itself.
inline int error_of(HostCall kind) {
  const int error = active->next(kind);
  if (error > 0) errno = error;
  return error;
}

inline int open(const char* path, int flags, mode_t mode) {
  return error_of(HostCall::kOpen) > 0 ? -1 : linux_host_files().open(path, flags, mode);
}
inline int close(int fd) {
  // A failed close still releases the descriptor, as Linux does.
  const int error = error_of(HostCall::kClose);
  const int result = linux_host_files().close(fd);
  if (error > 0) errno = error;
  return error > 0 ? -1 : result;
}
inline ssize_t read(int fd, void* buffer, size_t count) {
  return error_of(HostCall::kRead) > 0 ? -1 : linux_host_files().read(fd, buffer, count);
}
inline ssize_t pread(int fd, void* buffer, size_t count, off_t position) {
  return error_of(HostCall::kRead) > 0 ? -1 : linux_host_files().pread(fd, buffer, count, position);
}
// A short write moves half the bytes (at least one less than asked) and the write
// that continues it fails with ENOSPC.
inline ssize_t short_write(size_t count) {
  active->expect_continuation();
  return static_cast<ssize_t>(count / 2);
}
inline ssize_t write(int fd, const void* buffer, size_t count) {
  const int error = error_of(HostCall::kWrite);
  if (error == kShortWrite && count > 0)
    return linux_host_files().write(fd, buffer, static_cast<size_t>(short_write(count)));
  return error > 0 ? -1 : linux_host_files().write(fd, buffer, count);
}
inline ssize_t pwrite(int fd, const void* buffer, size_t count, off_t position) {
  const int error = error_of(HostCall::kWrite);
  if (error == kShortWrite && count > 0) {
    return linux_host_files().pwrite(fd, buffer, static_cast<size_t>(short_write(count)), position);
  }
  return error > 0 ? -1 : linux_host_files().pwrite(fd, buffer, count, position);
}
inline off_t lseek(int fd, off_t offset, int whence) {
  return error_of(HostCall::kSeek) > 0 ? -1 : linux_host_files().lseek(fd, offset, whence);
}
inline int ftruncate(int fd, off_t length) {
  return error_of(HostCall::kTruncate) > 0 ? -1 : linux_host_files().ftruncate(fd, length);
}
inline int fstat(int fd, struct stat* info) {
  return error_of(HostCall::kSize) > 0 ? -1 : linux_host_files().fstat(fd, info);
}
inline int lock(int fd, int command, struct flock* request) {
  const HostCall kind = command == F_OFD_GETLK       ? HostCall::kLockTest
                        : request->l_type == F_UNLCK ? HostCall::kUnlock
                                                     : HostCall::kLock;
  return error_of(kind) > 0 ? -1 : linux_host_files().lock(fd, command, request);
}
inline int unlink(const char* path) {
  return error_of(HostCall::kDelete) > 0 ? -1 : linux_host_files().unlink(path);
}

inline int fsync(int fd) {
  return error_of(HostCall::kSync) > 0 ? -1 : linux_host_files().fsync(fd);
}
inline int rename(const char* from, const char* to) {
  return error_of(HostCall::kRename) > 0 ? -1 : linux_host_files().rename(from, to);
}

inline int fstatfs(int fd, struct statfs* info) {
  return error_of(HostCall::kFileSystem) > 0 ? -1 : linux_host_files().fstatfs(fd, info);
}
inline void* map(int fd, size_t length) {
  return error_of(HostCall::kMap) > 0 ? nullptr : linux_host_files().map(fd, length);
}
inline int unmap(void* bytes, size_t length) {
  // A failed unmap still removes the mapping, as a failed close releases its descriptor.
  const int error = error_of(HostCall::kUnmap);
  const int result = linux_host_files().unmap(bytes, length);
  if (error > 0) errno = error;
  return error > 0 ? -1 : result;
}
// A copy from or to a mapping is a read or a write of the file: the same kinds, so a
// fault of the n-th read or write fails it whichever way the bytes move.
inline ssize_t mapped_read(const void* from, void* buffer, size_t count) {
  return error_of(HostCall::kRead) > 0 ? -1 : linux_host_files().mapped_read(from, buffer, count);
}
inline ssize_t mapped_write(void* to, const void* buffer, size_t count) {
  const int error = error_of(HostCall::kWrite);
  if (error == kShortWrite && count > 0) {
    return linux_host_files().mapped_write(to, buffer, static_cast<size_t>(short_write(count)));
  }
  return error > 0 ? -1 : linux_host_files().mapped_write(to, buffer, count);
}

inline const HostFileCalls table = {open,   close,     read,  write, pread,       pwrite,
                                    lseek,  ftruncate, fstat, lock,  unlink,      fsync,
                                    rename, fstatfs,   map,   unmap, mapped_read, mapped_write};

}  // namespace host_faults

// Installs a counting table for the lifetime of the guard.
class ScopedHostFileFaults : public HostFileFaults {
 public:
  ScopedHostFileFaults() {
    host_faults::active = this;
    set_host_files(&host_faults::table);
  }
  ~ScopedHostFileFaults() {
    set_host_files(nullptr);
    host_faults::active = nullptr;
  }
  ScopedHostFileFaults(const ScopedHostFileFaults&) = delete;
  ScopedHostFileFaults& operator=(const ScopedHostFileFaults&) = delete;
};

}  // namespace platform
