// The Linux calls beneath the DOS file services and the printer devices: opening a
// file while taking its sharing lock, and whole transfers that retry interrupted and
// partial reads and writes. Failures set the DOS error numbers.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/dos_files.h"

namespace platform {

// The layer's own count of its kernel calls (see dos_file_calls).
DosFileCalls& counted_calls();

// Opens `path` with the Linux `flags` (close-on-exec added) and takes the sharing
// lock, shared or exclusive, before anything else happens to the file. The
// descriptor, or -1 (a clash with another handle is EACCES, sharing violation).
int open_with_sharing(const char* path, int flags, bool exclusive);

// Reads until `count` bytes or the end of the file; writes until all are written.
// The count transferred (short only at the end of the file, or after a failure that
// followed some bytes), or -1 when nothing was transferred.
int32_t read_fully(int fd, void* buffer, uint16_t count);
int32_t write_fully(int fd, const void* buffer, uint16_t count);
// The same at an explicit position, which the descriptor's own position does not follow.
int32_t pread_fully(int fd, void* buffer, uint16_t count, off_t position);
int32_t pwrite_fully(int fd, const void* buffer, uint16_t count, off_t position);
// The same as copies from and to the mapped bytes of a file (dos_files_map.h).
int32_t mapped_read_fully(const uint8_t* from, void* buffer, uint16_t count);
int32_t mapped_write_fully(uint8_t* to, const void* buffer, uint16_t count);

}  // namespace platform
