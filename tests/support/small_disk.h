// A small file system of a test's own, for what a full disk does: a tmpfs mounted on a
// directory (as root directly, else in a user and mount namespace of the process's
// own), filled by one file to leave a chosen number of bytes free, and unmounted when
// the test is done. A real full disk, not the fault seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

// Mounts a tmpfs of `bytes` on `directory`, which exists: "" once mounted, else why it
// could not be (for GTEST_SKIP).
std::string mount_small_disk(const std::string& directory, size_t bytes);
// True once unmounted.
bool unmount_small_disk(const std::string& directory);

// Writes `directory`/FILLER anew until no more than `leave_bytes` stay free (to the
// disk's blocks), or, for 0, until the disk refuses a single byte. The error of the
// write that failed (ENOSPC on a full disk), 0 when none failed.
int fill_disk(const std::string& directory, uint64_t leave_bytes);

// The bytes free on the file system of `directory` (UINT64_MAX when it cannot tell).
uint64_t free_bytes(const std::string& directory);

}  // namespace test_support
