// The host's file calls beneath the DOS file services, through one table of functions:
// open, close, read, write (plain and positioned), seek, truncate, size, the region-lock
// call, delete, the sync and rename of a file's replacement, and the mapping of a shared
// file: the file system's kind, map, unmap, and the copies to and from a mapping. Production uses the Linux table; a test installs another
// (host_files_fault.h) to make a chosen call fail as a disk, a file system or a server
// can: an I/O error, a full disk, a refused access, a short write. Every host call of
// the DOS file services and of the block cache goes through here; the console and the
// printer devices are not files and keep their own calls.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace platform {

struct HostFileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  ssize_t (*pread)(int fd, void* buffer, size_t count, off_t position);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t count, off_t position);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*fstat)(int fd, struct stat* info);
  // fcntl with F_OFD_SETLK (lock or unlock, by the request's type) or F_OFD_GETLK.
  int (*lock)(int fd, int command, struct flock* request);
  int (*unlink)(const char* path);
  // A file's content forced to the disk, and a file renamed over another (the
  // replacement of a whole file).
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  // The mapping of a shared file: the kind of its file system; `length` bytes from the
  // start mapped for reading and writing, shared with every other mapping and every
  // read and write of the file (nullptr with errno set when it fails); the unmap; and
  // the copies to and from mapped bytes, as a read and a write of `count` bytes (the
  // count copied, or -1 with errno set).
  int (*fstatfs)(int fd, struct statfs* info);
  void* (*map)(int fd, size_t length);
  int (*unmap)(void* bytes, size_t length);
  ssize_t (*mapped_read)(const void* from, void* buffer, size_t count);
  ssize_t (*mapped_write)(void* to, const void* buffer, size_t count);
};

// The Linux calls.
const HostFileCalls& linux_host_files();
// The table in use.
const HostFileCalls& host_files();
// Installs a table (nullptr: the Linux table again). Tests only.
void set_host_files(const HostFileCalls* table);

}  // namespace platform
