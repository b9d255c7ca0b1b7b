// The mapping of shared files (see dos_files_map.h).
#include "platform/dos_files_map.h"

#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_files_io.h"
#include "platform/host_files.h"

namespace platform {
namespace {

// The file systems whose pages a mapping shares with every reader and writer of the
// file on this machine. Not in the list (so never mapped): NFS, CIFS, SMB and every
// other network or unknown file system, whose mappings other machines do not see.
constexpr unsigned long kZfsMagic = 0x2FC12FC1;
constexpr unsigned long kF2fsMagic = 0xF2F52010;
constexpr unsigned long kLocalFileSystems[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,       BTRFS_SUPER_MAGIC,
                                               TMPFS_MAGIC,      OVERLAYFS_SUPER_MAGIC, kF2fsMagic,
                                               kZfsMagic};

enum class Setting : uint8_t { Unread, On, Off };
Setting setting = Setting::Unread;

bool local_file_system(int fd) {
  struct statfs info {};
  if (host_files().fstatfs(fd, &info) != 0) return false;
  const auto kind = static_cast<unsigned long>(info.f_type);
  for (unsigned long local : kLocalFileSystems) {
    if (kind == local) return true;
  }
  return false;
}

int64_t file_size(int fd) {
  struct stat info {};
  if (host_files().fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

// ---- SIGBUS in the middle of a copy -------------------------------------------------

// The file whose mapping is being copied, for the signal handler; nullptr between copies.
const char* volatile copying = nullptr;
constexpr const char* kLineStart = "\r\n  FILE ";
constexpr const char* kLineEnd = " CANNOT BE READ!\r\n";
struct sigaction routed {};  // what the program had routed SIGBUS to

void bus_error(int signal_number, siginfo_t* info, void* context) {
  if (const char* name = copying) {
    copying = nullptr;
    // Only write(2) here: the line in three pieces, no allocation.
    for (const char* piece : {kLineStart, name, kLineEnd}) {
      const ssize_t ignored = ::write(STDERR_FILENO, piece, std::strlen(piece));
      (void)ignored;
    }
  }
  if ((routed.sa_flags & SA_SIGINFO) != 0 && routed.sa_sigaction != nullptr) {
    routed.sa_sigaction(signal_number, info, context);
  } else if (routed.sa_handler != SIG_DFL && routed.sa_handler != SIG_IGN && routed.sa_handler != nullptr) {
    routed.sa_handler(signal_number);
  }
  // No handler of the program's (or it came back): the default ends the process.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Puts the catch in front of whatever the program routed SIGBUS to, unless it is there.
void catch_bus_errors() {
  struct sigaction current {};
  if (::sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == bus_error) return;
  routed = current;
  struct sigaction action {};
  action.sa_sigaction = bus_error;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  ::sigaction(SIGBUS, &action, nullptr);
}

void map_whole(int fd, FileMap& map, int64_t size) {
  if (size <= 0) return;
  void* bytes = host_files().map(fd, static_cast<size_t>(size));
  if (bytes == nullptr) return;
  catch_bus_errors();
  map.bytes = static_cast<uint8_t*>(bytes);
  map.size = size;
}

}  // namespace

bool file_mapping_on() {
  if (setting == Setting::Unread) {
    const char* value = std::getenv("ZPAY_MAP_FILES");
    const bool off = value != nullptr && (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0);
    setting = off ? Setting::Off : Setting::On;
  }
  return setting == Setting::On;
}

void set_file_mapping(bool on) {
  setting = on ? Setting::On : Setting::Off;
}

void map_file(int fd, FileMap& map) {
  map = FileMap{};
  if (!file_mapping_on() || !local_file_system(fd)) return;
  const int64_t size = file_size(fd);
  if (size < 0) return;  // not a regular file
  map.wanted = true;
  map_whole(fd, map, size);
}

uint8_t* mapped_range(int fd, FileMap& map, int64_t position, uint16_t count) {
  if (!map.wanted || count == 0 || position < 0) return nullptr;
  const int64_t end = position + count;
  if (end > map.size) {
    // The file may have grown since it was mapped (another station's writes, or ours
    // past the end): its size now, and a new mapping of all of it.
    const int64_t size = file_size(fd);
    if (size < end) return nullptr;
    unmap_file(map);
    map.wanted = true;
    map_whole(fd, map, size);
    if (end > map.size) return nullptr;
  }
  return map.bytes + position;
}

void unmap_file(FileMap& map) {
  if (map.bytes != nullptr) host_files().unmap(map.bytes, static_cast<size_t>(map.size));
  map = FileMap{};
}

int32_t mapped_read(const uint8_t* from, void* buffer, uint16_t count, const char* name) {
  copying = name;
  const int32_t done = mapped_read_fully(from, buffer, count);
  copying = nullptr;
  return done;
}

int32_t mapped_write(uint8_t* to, const void* buffer, uint16_t count, const char* name) {
  copying = name;
  const int32_t done = mapped_write_fully(to, buffer, count);
  copying = nullptr;
  return done;
}

std::string bus_error_line(const char* name) {
  return std::string(kLineStart) + name + kLineEnd;
}

}  // namespace platform
