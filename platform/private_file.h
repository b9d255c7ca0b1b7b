// A file of the station's own that lives beside the DOS handle table: the undo journal
// of the record store. It takes no DOS handle (a program that opens its nineteen files
// still has its journal), follows no symbolic link when it is created, and carries one
// lock of its own, a write lock on one byte far beyond any content, which the kernel
// lets go when the process dies: whoever holds it owns the file. Every call goes
// through the host-call table (host_files.h), so tests can fail or count it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class PrivateFile {
 public:
  PrivateFile() = default;
  ~PrivateFile() { close(); }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  // Opens the file at a Linux path for reading and writing; with `create` it is made
  // when missing (never through a symbolic link). False with errno set on failure.
  bool open(const std::string& path, bool create);
  // Opens a directory, only to learn when a name in it was made or removed.
  bool open_directory(const std::string& path);
  // The last change of the file's (or directory's) content, in nanoseconds of the
  // real-time clock; -1 when unknown.
  int64_t modified() const;
  bool is_open() const { return fd_ >= 0; }
  void close();
  // The size in bytes, or -1.
  int64_t size() const;
  // Whole transfers at an offset: true only when every byte went.
  bool read_at(int64_t offset, void* buffer, size_t count) const;
  bool write_at(int64_t offset, const void* buffer, size_t count) const;
  bool truncate(int64_t length) const;
  // The content forced to the disk.
  bool sync() const;
  // The owner's lock: taken without waiting (false when another process holds it),
  // released, and whether another process holds it now.
  bool try_own();
  void disown();
  bool owned_elsewhere() const;
  bool owns() const { return owned_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace platform
