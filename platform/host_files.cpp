// The host's file calls (see host_files.h).
#include "platform/host_files.h"

#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// Routes file calls through a replaceable table, wrapping the variadic open and fcntl to fit its
// fixed signatures.
int linux_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int linux_lock(int fd, int command, struct flock* request) { return ::fcntl(fd, command, request); }

// Entries match HostFileCalls by position; swapping close and fsync would still compile, as their
// types are equal.
const HostFileCalls linux_calls = {linux_open, ::close,     ::read,  ::write,    ::pread,  ::pwrite, ::lseek,
                                   ::ftruncate, ::fstat,   linux_lock, ::unlink, ::fsync, ::rename};

const HostFileCalls* installed = &linux_calls;

}  // namespace

const HostFileCalls& linux_host_files() { return linux_calls; }
const HostFileCalls& host_files() { return *installed; }
// The table is not copied, so it must live while installed.
void set_host_files(const HostFileCalls* table) { installed = table != nullptr ? table : &linux_calls; }

}  // namespace platform
