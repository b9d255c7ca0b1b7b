// The DOS file services on Linux (see dos_files.h): the handle table, name
// resolution, sharing modes, mandatory region locks and the folding of errors.
#include "platform/dos_files.h"
#include "platform/host_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos_files_cache.h"
#include "platform/dos_files_io.h"
#include "platform/dos_files_lock.h"
#include "platform/dos_files_map.h"
#include "platform/dos_system.h"
#include "platform/dos_files_regions.h"
#include "platform/printer.h"

namespace platform {
namespace {

// ---- Error numbers of the last failure -------------------------------------------

int run_time_errno = 0;
int dos_code = 0;

// ---- The handle table --------------------------------------------------------------

enum class HandleKind : uint8_t { Closed, Standard, Aux, File, Printer };

struct HandleEntry {
  HandleKind kind = HandleKind::Closed;
  int fd = -1;             // File and Standard
  PrinterChannel printer;  // Printer (handle 4 opens the PRN device at its first write)
  // The file position of a File handle, kept here so that a positioned transfer costs
  // one positioned read or write instead of a seek and a transfer.
  off_t position = 0;
  // The regions this handle holds locked. No other handle can hold a lock inside them,
  // so a transfer within them needs no lock test, and an unlock outside them has
  // nothing to release.
  HeldRegions held;
  // A File handle opened shared: its file's mapping (dos_files_map.h), and the file's
  // path, which a SIGBUS in a copy of the mapping names.
  FileMap map;
  std::string path;
};

std::vector<HandleEntry> initial_table() {
  std::vector<HandleEntry> table(kDosHandleCount);
  for (int standard = 0; standard <= 2; ++standard)
    table[standard] = {HandleKind::Standard, standard, {}, 0, {}, {}, {}};
  table[kAuxHandle].kind = HandleKind::Aux;
  table[kPrinterHandle].kind = HandleKind::Printer;
  return table;
}

std::vector<HandleEntry> handles = initial_table();

HandleEntry* entry_of(int16_t handle) {
  if (handle < 0 || handle >= kDosHandleCount) return nullptr;
  HandleEntry& entry = handles[handle];
  return entry.kind == HandleKind::Closed ? nullptr : &entry;
}

// The lowest free handle (DOS hands out the lowest), or -1 with EMFILE.
int16_t free_handle() {
  for (int16_t handle = 0; handle < kDosHandleCount; ++handle) {
    if (handles[handle].kind == HandleKind::Closed) return handle;
  }
  set_dos_error(EMFILE, doserr::kTooManyOpenFiles);
  return -1;
}

int16_t bad_handle() {
  set_dos_error(EBADF, doserr::kInvalidHandle);
  return -1;
}

// ---- Names -------------------------------------------------------------------------

bool has_drive_prefix(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string joined(const std::string& directory, const std::string& component) {
  if (directory.empty()) return component;
  if (directory.back() == '/') return directory + component;
  return directory + "/" + component;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` that equals `component` ignoring case; the smallest such
// name when several differ only in case, so the choice does not depend on the
// order of the directory. Empty when none.
std::string case_insensitive_match(const std::string& directory, const std::string& component) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::string();
  std::string found;
  while (struct dirent* item = ::readdir(listing)) {
    if (::strcasecmp(item->d_name, component.c_str()) != 0) continue;
    if (found.empty() || found > item->d_name) found = item->d_name;
  }
  ::closedir(listing);
  return found;
}

// Linux `open` of a resolved path, or the printer device it names, into a new handle.
int16_t open_into_handle(const char* dos_path, int flags, bool exclusive, bool truncate) {
  int16_t handle = free_handle();
  if (handle < 0) return -1;
  if (const char* device = printer_device_of(dos_path)) {
    HandleEntry entry{HandleKind::Printer, -1, {}, 0, {}, {}, {}};
    if (printer_channel_open(device, exclusive, entry.printer) != 0) return -1;
    handles[handle] = entry;
    return handle;
  }
  std::string path;
  if (!resolve_dos_path(dos_path, path)) {
    set_dos_error(EXDEV, doserr::kInvalidDrive);
    return -1;
  }
  // The sharing lock comes first: a file that another handle holds is refused
  // before a byte of it changes.
  int fd = open_with_sharing(path.c_str(), flags, exclusive);
  if (fd < 0) return -1;
  if (truncate && host_files().ftruncate(fd, 0) != 0) {
    set_dos_error_from_linux(errno);
    host_files().close(fd);
    return -1;
  }
  if (exclusive && !cache_attach(handle, fd)) {
    set_dos_error_from_linux(errno);
    host_files().close(fd);
    return -1;
  }
  handles[handle] = HandleEntry{HandleKind::File, fd, {}, 0, {}, {}, path};
  // A file held exclusively has its cache; one opened shared may be mapped.
  if (!exclusive) map_file(fd, handles[handle].map);
  return handle;
}

// Fails a transfer of [position, position + count) that another handle holds locked.
bool range_locked_elsewhere(const HandleEntry& entry, off_t position, uint16_t count, LockTest test) {
  if (count == 0 || test == LockTest::Skip || entry.held.covers(position, count)) return false;
  if (!region_held_elsewhere(entry.fd, position, count)) return false;
  set_dos_error(EACCES, doserr::kLockViolation);
  return true;
}

// ---- Named semaphores of the kind-7 host -------------------------------------------

constexpr const char* kSemaphoreFileName = "SEMAPHOR.LCK";
// Semaphore bytes spread over 2^40 offsets: two names share a byte only by a 64-bit
// hash collision in that range.
constexpr uint64_t kSemaphoreSpan = uint64_t{1} << 40;

int semaphore_fd = -1;
std::string semaphore_path;

int semaphore_file() {
  std::string name = dos().get_env("AUSER").value_or("") + kSemaphoreFileName;
  std::string path;
  if (!resolve_dos_path(name.c_str(), path)) path = name;
  if (semaphore_fd >= 0 && path == semaphore_path) return semaphore_fd;
  if (semaphore_fd >= 0) host_files().close(semaphore_fd);
  semaphore_path = path;
  semaphore_fd = host_files().open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (semaphore_fd < 0) set_dos_error_from_linux(errno);
  return semaphore_fd;
}

int64_t semaphore_byte(const char* name) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char* p = name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 1099511628211ull;
  }
  return static_cast<int64_t>(hash % kSemaphoreSpan);
}

int lock_result_status(LockResult result) {
  switch (result) {
    case LockResult::Done:
      return 0;
    case LockResult::HeldElsewhere:
      set_dos_error(EACCES, doserr::kLockViolation);
      return -1;
    case LockResult::Failed:
      set_dos_error_from_linux(errno);
      return -1;
  }
  return -1;
}

using RegionCall = LockResult (*)(int fd, int64_t offset, int64_t length);

int region_call(int16_t handle, uint32_t offset, uint32_t length, RegionCall call) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr || entry->kind != HandleKind::File) return bad_handle();
  // A zero length locks no byte (to the kernel it would mean "to the end of file").
  if (length == 0) return 0;
  return lock_result_status(call(entry->fd, offset, length));
}

}  // namespace

int dos_errno() {
  return run_time_errno;
}
int dos_error_code() {
  return dos_code;
}

void set_dos_error(int run_time, int dos) {
  run_time_errno = run_time;
  dos_code = dos;
}

void clear_dos_error() {
  set_dos_error(0, 0);
}

void set_dos_error_from_linux(int linux_errno) {
  switch (linux_errno) {
    case ENOENT:
      return set_dos_error(ENOENT, doserr::kFileNotFound);
    case EEXIST:
      return set_dos_error(EEXIST, doserr::kFileExists);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return set_dos_error(EACCES, doserr::kAccessDenied);
    case ENOTDIR:
      return set_dos_error(ENOTDIR, doserr::kPathNotFound);
    case EMFILE:
    case ENFILE:
      return set_dos_error(EMFILE, doserr::kTooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
      return set_dos_error(ENOSPC, doserr::kDiskFull);
    case EXDEV:
      return set_dos_error(EXDEV, doserr::kNotSameDevice);
    case EBADF:
      return set_dos_error(EBADF, doserr::kInvalidHandle);
    case EFBIG:
      return set_dos_error(EFBIG, doserr::kDiskFull);
    case EAGAIN:
      return set_dos_error(EAGAIN, doserr::kLockViolation);
    case EDEADLOCK:
      return set_dos_error(EDEADLOCK, doserr::kSharingBufferExceeded);
    default:
      return set_dos_error(linux_errno, doserr::kGeneralFailure);
  }
}

bool resolve_dos_path(const char* dos_path, std::string& resolved_out) {
  std::string path(dos_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (has_drive_prefix(path)) return false;
  std::string result = !path.empty() && path[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string exact = joined(result, component);
    if (component == "." || component == ".." || exists(exact)) {
      result = exact;
      continue;
    }
    std::string match = case_insensitive_match(result, component);
    result = joined(result, match.empty() ? component : match);
  }
  if (!path.empty() && path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  resolved_out = result;
  return true;
}

std::string dos_full_path(const char* dos_path) {
  std::string resolved;
  if (!resolve_dos_path(dos_path, resolved)) return dos_path;
  char* absolute = ::realpath(resolved.c_str(), nullptr);
  if (absolute == nullptr) return resolved;
  std::string full(absolute);
  ::free(absolute);
  return full;
}

int16_t dos_create(const char* path) {
  // Opened without truncating; cut to empty only once the handle holds the file.
  return open_into_handle(path, O_RDWR | O_CREAT, /*exclusive=*/true, /*truncate=*/true);
}

int16_t dos_create_new(const char* path) {
  if (printer_device_of(path) != nullptr) {
    set_dos_error(EEXIST, doserr::kFileExists);
    return -1;
  }
  return open_into_handle(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, /*exclusive=*/true,
                          /*truncate=*/false);
}

int16_t dos_open(const char* path, DosShare share) {
  return open_into_handle(path, O_RDWR, share == DosShare::DenyAll, /*truncate=*/false);
}

int dos_close(int16_t handle) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr) return bad_handle();
  switch (entry->kind) {
    case HandleKind::Standard:
      // The station's own terminal streams stay with the process.
      return 0;
    case HandleKind::File: {
      int written = cache_detach(handle);
      unmap_file(entry->map);
      // A close that fails (a network file system reports lost writes there) is a
      // failure of the close, even though the descriptor is gone.
      if (host_files().close(entry->fd) != 0 && written == 0) {
        set_dos_error_from_linux(errno);
        written = -1;
      }
      *entry = HandleEntry{};
      return written;
    }
    case HandleKind::Printer: {
      // A printer that did not take the output fails its close (its error set).
      const int result = printer_channel_close(entry->printer);
      *entry = HandleEntry{};
      return result;
    }
    case HandleKind::Aux:
    case HandleKind::Closed:
      break;
  }
  *entry = HandleEntry{};
  return 0;
}

namespace {

enum class Direction : uint8_t { Read, Write };

// A transfer at the position of a File handle: through its cache, or after the lock
// test as one positioned read or write. A write only reads the buffer.
int32_t transfer_file(int16_t handle, HandleEntry& entry, void* buffer, uint16_t count, LockTest test,
                      Direction direction) {
  FileBlockCache* cache = cache_of(handle);
  // A cached file is held exclusively: no other handle can hold a lock in it.
  if (cache == nullptr && range_locked_elsewhere(entry, entry.position, count, test)) return -1;
  const bool reading = direction == Direction::Read;
  int32_t done = 0;
  if (cache != nullptr) {
    done = reading ? cache->read(buffer, count, entry.position) : cache->write(buffer, count, entry.position);
  } else if (uint8_t* mapped = mapped_range(entry.fd, entry.map, entry.position, count)) {
    done = reading ? mapped_read(mapped, buffer, count, entry.path.c_str())
                   : mapped_write(mapped, buffer, count, entry.path.c_str());
  } else {
    done = reading ? pread_fully(entry.fd, buffer, count, entry.position)
                   : pwrite_fully(entry.fd, buffer, count, entry.position);
  }
  if (done > 0) entry.position += done;
  return done;
}

}  // namespace

int32_t dos_read(int16_t handle, void* buffer, uint16_t count, LockTest test) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr) return bad_handle();
  if (entry->kind != HandleKind::File && entry->kind != HandleKind::Standard) return 0;
  if (entry->kind == HandleKind::Standard) return read_fully(entry->fd, buffer, count);
  return transfer_file(handle, *entry, buffer, count, test, Direction::Read);
}

// A seek from the start of a File handle only sets its position (see dos_seek); any
// other handle goes the long way.
int32_t dos_read_at(int16_t handle, int32_t offset, void* buffer, uint16_t count, LockTest test) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr || entry->kind != HandleKind::File) {
    return dos_seek(handle, offset, SeekFrom::Start) < 0 ? -1 : dos_read(handle, buffer, count, test);
  }
  entry->position = static_cast<uint32_t>(offset);
  return transfer_file(handle, *entry, buffer, count, test, Direction::Read);
}

int32_t dos_write_at(int16_t handle, int32_t offset, const void* buffer, uint16_t count, LockTest test) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr || entry->kind != HandleKind::File) {
    return dos_seek(handle, offset, SeekFrom::Start) < 0 ? -1 : dos_write(handle, buffer, count, test);
  }
  entry->position = static_cast<uint32_t>(offset);
  return transfer_file(handle, *entry, const_cast<void*>(buffer), count, test, Direction::Write);
}

int32_t dos_write(int16_t handle, const void* buffer, uint16_t count, LockTest test) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr) return bad_handle();
  switch (entry->kind) {
    case HandleKind::Aux:
      return count;
    case HandleKind::Printer:
      if (entry->printer.fd < 0 && printer_channel_open("PRN", false, entry->printer) != 0) return -1;
      return printer_channel_write(entry->printer, buffer, count);
    case HandleKind::File:
      return transfer_file(handle, *entry, const_cast<void*>(buffer), count, test, Direction::Write);
    case HandleKind::Standard:
    case HandleKind::Closed:
      break;
  }
  return write_fully(entry->fd, buffer, count);
}

int64_t dos_seek(int16_t handle, int32_t offset, SeekFrom from) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr) return bad_handle();
  if (entry->kind != HandleKind::File) return 0;
  off_t position = 0;
  switch (from) {
    case SeekFrom::Start:
      position = static_cast<uint32_t>(offset);
      break;
    case SeekFrom::Current:
      position = entry->position + offset;
      break;
    case SeekFrom::End:
      if (FileBlockCache* cache = cache_of(handle)) {
        position = cache->size() + offset;
        break;
      }
      position = host_files().lseek(entry->fd, offset, SEEK_END);
      if (position < 0) {
        set_dos_error_from_linux(errno);
        return -1;
      }
      break;
  }
  if (position < 0) {
    set_dos_error_from_linux(EINVAL);
    return -1;
  }
  entry->position = position;
  return position;
}

int dos_delete(const char* dos_path) {
  // What waits in the caches reaches its files first; a failure there shows when the
  // file is closed.
  cache_write_back_all();
  if (printer_device_of(dos_path) != nullptr) {
    set_dos_error(EACCES, doserr::kAccessDenied);
    return -1;
  }
  std::string path;
  if (!resolve_dos_path(dos_path, path)) {
    set_dos_error(EXDEV, doserr::kInvalidDrive);
    return -1;
  }
  // A file another handle has open is not deleted (its sharing lock shows it).
  int probe = host_files().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (probe >= 0) {
    bool in_use = sharing_lock_held_elsewhere(probe);
    host_files().close(probe);
    if (in_use) {
      set_dos_error(EACCES, doserr::kSharingViolation);
      return -1;
    }
  }
  if (host_files().unlink(path.c_str()) != 0) {
    set_dos_error_from_linux(errno);
    return -1;
  }
  return 0;
}

int dos_lock_region(int16_t handle, uint32_t offset, uint32_t length) {
  cache_write_back_all();
  int status = region_call(handle, offset, length, region_lock);
  if (status == 0 && length != 0) entry_of(handle)->held.add(offset, length);
  return status;
}

int dos_unlock_region(int16_t handle, uint32_t offset, uint32_t length) {
  cache_write_back_all();
  HandleEntry* entry = entry_of(handle);
  // Every region lock of a handle is taken here, so a range that touches none of its
  // held bytes has nothing to release, and the kernel is not asked.
  if (entry != nullptr && entry->kind == HandleKind::File && !entry->held.touches(offset, length)) return 0;
  int status = region_call(handle, offset, length, region_unlock);
  // Even a failed unlock stops counting the bytes as held: a transfer there is tested
  // again rather than trusted.
  if (entry != nullptr) entry->held.remove(offset, length);
  return status;
}

int dos_unlock_region_pair(int16_t handle, uint32_t first, uint32_t second, uint32_t length) {
  const int64_t low = std::min(first, second);
  const int64_t high = std::max(first, second);
  const int64_t span = high + length - low;
  HandleEntry* entry = entry_of(handle);
  const bool one_call = entry != nullptr && entry->kind == HandleKind::File && length != 0 &&
                        span <= UINT32_MAX && entry->held.touches(low, length) &&
                        entry->held.touches(high, length) &&
                        (high <= low + length || !entry->held.touches(low + length, high - (low + length)));
  if (!one_call) {
    const int low_status = dos_unlock_region(handle, static_cast<uint32_t>(low), length);
    const int high_status = dos_unlock_region(handle, static_cast<uint32_t>(high), length);
    return low_status != 0 ? low_status : high_status;
  }
  cache_write_back_all();
  const int status =
      region_call(handle, static_cast<uint32_t>(low), static_cast<uint32_t>(span), region_unlock);
  entry->held.remove(low, span);
  return status;
}

bool dos_holds_region(int16_t handle, uint32_t offset, uint32_t length) {
  const HandleEntry* entry = entry_of(handle);
  return entry != nullptr && entry->kind == HandleKind::File && entry->held.covers(offset, length);
}

int semaphore_lock(const char* name) {
  cache_write_back_all();
  int fd = semaphore_file();
  if (fd < 0) return -1;
  return lock_result_status(region_lock(fd, semaphore_byte(name), 1));
}

int semaphore_unlock(const char* name) {
  int fd = semaphore_file();
  if (fd < 0) return -1;
  return lock_result_status(region_unlock(fd, semaphore_byte(name), 1));
}

void dos_files_reset_for_tests() {
  for (int16_t handle = kAuxHandle; handle < kDosHandleCount; ++handle) {
    if (entry_of(handle) != nullptr) dos_close(handle);
  }
  handles = initial_table();
  if (semaphore_fd >= 0) host_files().close(semaphore_fd);
  semaphore_fd = -1;
  semaphore_path.clear();
  clear_dos_error();
}

}  // namespace platform

namespace platform {

int dos_sync(int16_t handle) {
  HandleEntry* entry = entry_of(handle);
  if (entry == nullptr || entry->kind != HandleKind::File) return bad_handle();
  if (host_files().fsync(entry->fd) != 0) {
    set_dos_error_from_linux(errno);
    return -1;
  }
  return 0;
}

}  // namespace platform
