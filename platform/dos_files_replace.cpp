// A file's whole content replaced in one step (see dos_files.h): the new content goes
// to a temporary file beside it, is forced to the disk, and the temporary file is
// renamed over the old one. Another process opening the file meanwhile finds the old
// content or the new, never a part of either; a failure on the way (a full disk)
// leaves the old file as it was and removes the temporary one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_files.h"
#include "platform/host_files.h"

namespace platform {
namespace {

// Writes every byte; false with errno set on the first failure.
bool write_everything(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = host_files().write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

int failed(int linux_errno) {
  set_dos_error_from_linux(linux_errno);
  return -1;
}

}  // namespace

int dos_replace_file(const char* path, const uint8_t* bytes, size_t count) {
  std::string target;
  if (!resolve_dos_path(path, target)) {
    set_dos_error(EACCES, doserr::kInvalidDrive);
    return -1;
  }
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string temporary = directory + (slash == std::string::npos ? "/" : "") + "." + name + "." +
                                std::to_string(::getpid()) + ".new";
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666;

  const HostFileCalls& host = host_files();
  const int fd = host.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failed(errno);
  int error = 0;
  if (!write_everything(fd, bytes, count) || host.fsync(fd) != 0) error = errno;
  if (host.close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && host.rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    host.unlink(temporary.c_str());
    return failed(error);
  }
  // The rename itself reaches the disk with the directory.
  const int directory_fd = host.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (directory_fd >= 0) {
    host.fsync(directory_fd);
    host.close(directory_fd);
  }
  return 0;
}

}  // namespace platform
