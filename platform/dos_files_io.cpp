// The Linux calls beneath the DOS file services (see dos_files_io.h).
#include "platform/dos_files_io.h"
#include "platform/host_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/dos_files_lock.h"

namespace platform {

// Opens files under their sharing lock and turns single host calls into whole transfers. Each
// transfer function hands transfer_fully a lambda that makes one call, starting after the bytes
// already done. The positioned and mapped lambdas first add to the counters kept here, so a
// retried call counts again; read_fully and write_fully leave them alone. The lock code adds to
// the same counters through this reference.
DosFileCalls& counted_calls() {
  static DosFileCalls calls;
  return calls;
}

// Returns a copy, so a caller can compare the counts before and after an operation.
DosFileCalls dos_file_calls() {
  return counted_calls();
}

namespace {

// One transfer loop for both directions.
template <typename Transfer>
int32_t transfer_fully(uint16_t count, Transfer transfer) {
  int32_t done = 0;
  while (done < count) {
    ssize_t moved = transfer(done);
    if (moved < 0) {
      // Interrupted before any byte moved: done is unchanged, so the same piece is asked for
      // again.
      if (errno == EINTR) continue;
      // The short count is returned with no DOS error set; write_block, for one, sets its own.
      if (done > 0) break;
      set_dos_error_from_linux(errno);
      return -1;
    }
    // Zero means no progress, as at the end of a file; without this the loop would not end.
    if (moved == 0) break;
    done += static_cast<int32_t>(moved);
  }
  return done;
}

}  // namespace

int open_with_sharing(const char* path, int flags, bool exclusive) {
  int fd = host_files().open(path, flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    set_dos_error_from_linux(errno);
    return -1;
  }
  // Any failure to get the lock, not only a clash, ends as a sharing violation, since only a bool
  // comes back.
  if (!take_sharing_lock(fd, exclusive)) {
    host_files().close(fd);
    set_dos_error(EACCES, doserr::kSharingViolation);
    return -1;
  }
  return fd;
}

int32_t read_fully(int fd, void* buffer, uint16_t count) {
  char* bytes = static_cast<char*>(buffer);
  return transfer_fully(count,
                        [&](int32_t done) { return host_files().read(fd, bytes + done, count - done); });
}

int32_t pread_fully(int fd, void* buffer, uint16_t count, off_t position) {
  char* bytes = static_cast<char*>(buffer);
  return transfer_fully(count, [&](int32_t done) {
    ++counted_calls().reads;
    // Buffer and file position advance together: after 200 of 500 bytes at 1000, the next call
    // asks for 300 at 1200.
    return host_files().pread(fd, bytes + done, count - done, position + done);
  });
}

int32_t pwrite_fully(int fd, const void* buffer, uint16_t count, off_t position) {
  const char* bytes = static_cast<const char*>(buffer);
  return transfer_fully(count, [&](int32_t done) {
    ++counted_calls().writes;
    return host_files().pwrite(fd, bytes + done, count - done, position + done);
  });
}

int32_t mapped_read_fully(const uint8_t* from, void* buffer, uint16_t count) {
  char* bytes = static_cast<char*>(buffer);
  return transfer_fully(count, [&](int32_t done) {
    ++counted_calls().reads;
    return host_files().mapped_read(from + done, bytes + done, count - done);
  });
}

int32_t mapped_write_fully(uint8_t* to, const void* buffer, uint16_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  return transfer_fully(count, [&](int32_t done) {
    ++counted_calls().writes;
    return host_files().mapped_write(to + done, bytes + done, count - done);
  });
}

int32_t write_fully(int fd, const void* buffer, uint16_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  return transfer_fully(count,
                        [&](int32_t done) { return host_files().write(fd, bytes + done, count - done); });
}

}  // namespace platform
