// The mapping of a file that a handle opens shared: its bytes mapped into memory with
// MAP_SHARED, so that a transfer within the file is a copy to or from the page cache
// that every station's handle on the file shares, instead of a read or write call. The
// lock test before a transfer and every lock stay as they are: a mapping changes how
// the bytes move, never who may move them.
//
// Only files on local file systems are mapped (ext2/3/4, xfs, btrfs, tmpfs, overlay,
// f2fs, zfs, by statfs); on a network file system (NFS, CIFS/SMB) or any other the
// handle keeps its reads and writes, as it does when the setting ZPAY_MAP_FILES is
// "off" or "0" (or set_file_mapping(false)). A file that grew since it was mapped is
// mapped again when a transfer reaches past the mapping; a transfer past the file's
// end goes the long way (a read comes back short, a write extends the file). A map
// that fails leaves the handle on its reads and writes.
//
// A page that cannot be backed (the file was cut shorter under the mapping, or the
// disk fails to read it) raises SIGBUS in the middle of the copy. The layer catches it
// first, writes one line naming the file to standard error, and hands the signal on to
// the handler the program routed it to (the fatal exit), or to the default.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Whether shared files are mapped: the setting ZPAY_MAP_FILES, read once, unless a
// test set it.
bool file_mapping_on();
void set_file_mapping(bool on);

// What one handle has mapped of its file.
struct FileMap {
  bool wanted = false;  // a local file system and the setting on: map when there are bytes
  uint8_t* bytes = nullptr;
  int64_t size = 0;  // bytes mapped: the file's size when it was mapped
};

// At the open of a shared handle: decides whether the file is mapped and maps it.
// Never fails the open: a file that cannot be mapped keeps its reads and writes.
void map_file(int fd, FileMap& map);
// The bytes of [position, position + count) in the mapping, mapping the file again
// when it grew; nullptr when the transfer goes the long way.
uint8_t* mapped_range(int fd, FileMap& map, int64_t position, uint16_t count);
// At the close of the handle.
void unmap_file(FileMap& map);

// Copies to or from a mapping as one transfer of the DOS file services: through the
// host's mapped-copy calls (a test may fail them), counted as a read or a write. While
// the copy runs, `name` is the file a SIGBUS is reported against. The count
// transferred, or -1 with the DOS error set.
int32_t mapped_read(const uint8_t* from, void* buffer, uint16_t count, const char* name);
int32_t mapped_write(uint8_t* to, const void* buffer, uint16_t count, const char* name);

// The line a SIGBUS in a copy of the file writes: "\r\n  FILE <name> CANNOT BE READ!\r\n".
std::string bus_error_line(const char* name);

}  // namespace platform
