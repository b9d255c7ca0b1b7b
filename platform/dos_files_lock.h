// Open-file-description locks, the one locking primitive of the DOS file services:
// the sharing-mode sentinel of every open and the region locks of the records. They
// belong to the open file description (the DOS handle), never wait, and vanish when
// the handle is closed or the process dies.
#pragma once

#include <cstdint>

namespace platform {

// The sentinel byte of the sharing modes lies far beyond any record a 32-bit
// offset can reach, so it never clashes with a region lock.
constexpr int64_t kSharingSentinelOffset = int64_t{1} << 62;
constexpr int64_t kSharingSentinelLength = 1;

// Takes a read (shared) or write (exclusive) lock on the sentinel; false when another
// handle holds a clashing one.
bool take_sharing_lock(int fd, bool exclusive);
// True when a handle other than fd holds any lock on the sentinel (the file is open).
bool sharing_lock_held_elsewhere(int fd);

enum class LockResult : uint8_t { Done, HeldElsewhere, Failed };
// Write lock (or unlock) of [offset, offset + length), without waiting. Failed leaves
// the Linux error in errno.
LockResult region_lock(int fd, int64_t offset, int64_t length);
LockResult region_unlock(int fd, int64_t offset, int64_t length);
// True when a handle other than fd holds a lock overlapping [offset, offset + length).
bool region_held_elsewhere(int fd, int64_t offset, int64_t length);

}  // namespace platform
