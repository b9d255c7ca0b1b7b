// A file of the station's own outside the DOS handle table (see private_file.h).
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/host_files.h"

namespace platform {
namespace {

// The owner's byte: far beyond any content the file will hold.
constexpr off_t kOwnerByte = 0x7FFFFFF0;

// The zeroed structure also leaves l_pid at 0, which the F_OFD_ commands require. A lock may lie
// past the end of the file, so the file does not grow.
struct flock owner_request(short type) {
  struct flock request = {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = kOwnerByte;
  request.l_len = 1;
  return request;
}

}  // namespace

bool PrivateFile::open(const std::string& path, bool create) {
  // Whatever was open goes first, along with its lock, even if the new open then fails.
  close();
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  fd_ = host_files().open(path.c_str(), flags, 0666);
  return fd_ >= 0;
}

bool PrivateFile::open_directory(const std::string& path) {
  close();
  fd_ = host_files().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  return fd_ >= 0;
}

int64_t PrivateFile::modified() const {
  struct stat info = {};
  if (fd_ < 0 || host_files().fstat(fd_, &info) != 0) return -1;
  // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void PrivateFile::close() {
  if (fd_ < 0) return;
  host_files().close(fd_);
  fd_ = -1;
  // The lock belongs to the open file description and goes with its last descriptor, so the flag
  // must not outlive fd_.
  owned_ = false;
}

int64_t PrivateFile::size() const {
  struct stat info = {};
  if (fd_ < 0 || host_files().fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

bool PrivateFile::read_at(int64_t offset, void* buffer, size_t count) const {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    // A short read continues where it stopped: if 60 of 100 bytes arrive, the next call asks for
    // 40 at offset + 60.
    const ssize_t got =
        host_files().pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file. The buffer may be partly filled by then, so its content
    // counts only when the result is true.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool PrivateFile::write_at(int64_t offset, const void* buffer, size_t count) const {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t put =
        host_files().pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    // Bytes written before the failure stay in the file; nothing is rolled back.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool PrivateFile::truncate(int64_t length) const {
  return host_files().ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool PrivateFile::sync() const {
  return host_files().fsync(fd_) == 0;
}

bool PrivateFile::try_own() {
  if (fd_ < 0) return false;
  if (owned_) return true;
  struct flock request = owner_request(F_WRLCK);
  // F_OFD_SETLK does not wait. Unlike a classic per-process lock, this one also conflicts with a
  // second PrivateFile open on the same file in this process, and closing that other one does not
  // release it.
  owned_ = host_files().lock(fd_, F_OFD_SETLK, &request) == 0;
  return owned_;
}

void PrivateFile::disown() {
  if (fd_ < 0 || !owned_) return;
  struct flock request = owner_request(F_UNLCK);
  host_files().lock(fd_, F_OFD_SETLK, &request);
  owned_ = false;
}

bool PrivateFile::owned_elsewhere() const {
  if (fd_ < 0) return false;
  // Asking for a write lock makes a lock of either kind count as a conflict. Nothing is taken: the
  // kernel sets l_type to F_UNLCK when the lock could be placed, else describes the one in the
  // way. This object's own lock never conflicts, so an owner gets false.
  struct flock request = owner_request(F_WRLCK);
  if (host_files().lock(fd_, F_OFD_GETLK, &request) != 0) return true;  // unknown: leave it alone
  return request.l_type != F_UNLCK;
}

}  // namespace platform
