// Open-file-description locks (see dos_files_lock.h).
#include "platform/dos_files_lock.h"
#include "platform/host_files.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/dos_files_io.h"

namespace platform {
namespace {

struct flock lock_request(short type, int64_t offset, int64_t length) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(offset);
  request.l_len = static_cast<off_t>(length);
  request.l_pid = 0;  // required for open-file-description locks
  return request;
}

LockResult set_lock(int fd, short type, int64_t offset, int64_t length) {
  struct flock request = lock_request(type, offset, length);
  for (;;) {
    ++counted_calls().locks;
    if (host_files().lock(fd, F_OFD_SETLK, &request) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return LockResult::HeldElsewhere;
    return LockResult::Failed;
  }
  return LockResult::Done;
}

// Whether a lock of `type` on the range would clash with another description's lock.
bool clash(int fd, short type, int64_t offset, int64_t length) {
  struct flock request = lock_request(type, offset, length);
  ++counted_calls().lock_tests;
  // A test that could not be made proves nothing: it counts as a clash, so that a
  // record is not read or a file deleted on a guess.
  if (host_files().lock(fd, F_OFD_GETLK, &request) != 0) return true;
  return request.l_type != F_UNLCK;
}

}  // namespace

bool take_sharing_lock(int fd, bool exclusive) {
  return set_lock(fd, exclusive ? F_WRLCK : F_RDLCK, kSharingSentinelOffset, kSharingSentinelLength) ==
         LockResult::Done;
}

bool sharing_lock_held_elsewhere(int fd) {
  return clash(fd, F_WRLCK, kSharingSentinelOffset, kSharingSentinelLength);
}

LockResult region_lock(int fd, int64_t offset, int64_t length) {
  return set_lock(fd, F_WRLCK, offset, length);
}

LockResult region_unlock(int fd, int64_t offset, int64_t length) {
  return set_lock(fd, F_UNLCK, offset, length);
}

bool region_held_elsewhere(int fd, int64_t offset, int64_t length) {
  return clash(fd, F_WRLCK, offset, length);
}

}  // namespace platform
