// The numbered file service (see file_service.h): create, delete, open, close, read,
// write, record locks by host kind, the station number, seek, and the date and time.
// The printer codes are in file_service_printer.cpp, the failure tables in
// file_service_status.cpp, the lock-name table in lock_names.cpp.
#include "files/file_service.h"

#include <cerrno>
#include <cstdio>

#include "files/file_service_printer.h"
#include "files/file_service_status.h"
#include "files/host_checks.h"
#include "files/lock_names.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "values/date_normalize.h"

namespace files {
namespace {

using namespace fs_status;

constexpr int16_t kFirstCode = FS_CREATE;
constexpr int16_t kLastCode = FS_DATE_TIME;
constexpr int kOutOfMemoryDosCode = 8;

// The mode word: zero shared, non-zero exclusive; bit 1 also moves an open to the end.
constexpr int16_t kAppendBit = 2;

platform::DosShare share_of(int16_t mode) {
  return mode != 0 ? platform::DosShare::DenyAll : platform::DosShare::DenyNone;
}

// The byte offset of a record, computed in 32 bits as the system does.
int32_t record_offset(int32_t record, uint16_t size) {
  return static_cast<int32_t>(static_cast<uint32_t>(record) * size);
}

// Standard input, output, error and printer are never closed.
bool is_standard_handle(int16_t handle) {
  return handle == 0 || handle == 1 || handle == 2 || handle == platform::kPrinterHandle;
}

// Hosts whose record locks go through the lock-name table.
bool locks_by_name(int16_t kind) {
  return kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 23;
}

// File names are upper-cased in place, as the suite writes them; a path the operator
// typed keeps its case (on Linux the case of a name is part of it).
void suite_case(char* name, bool as_typed) {
  if (!as_typed) runtime::upper_case_text(name);
}

int16_t do_create(char* name, int16_t mode, int16_t* handle_out, bool as_typed) {
  *handle_out = -1;
  suite_case(name, as_typed);
  if (mode == 0) {
    int16_t existing = platform::dos_open(name, platform::DosShare::DenyAll);
    if (existing >= 0) {
      platform::dos_close(existing);
      return kExists;
    }
  }
  int16_t creating = platform::dos_create(name);
  if (creating < 0) return failure_status(FS_CREATE);
  platform::dos_close(creating);
  int16_t handle = platform::dos_open(name, share_of(mode));
  if (handle < 0) return failure_status(FS_OPEN);
  *handle_out = handle;
  return kOk;
}

int16_t do_delete(char* name, bool as_typed) {
  suite_case(name, as_typed);
  return platform::dos_delete(name) == 0 ? kOk : failure_status(FS_DELETE);
}

int16_t do_open(char* name, int16_t mode, int16_t* handle_out, bool as_typed) {
  *handle_out = -1;
  suite_case(name, as_typed);
  int16_t handle = platform::dos_open(name, share_of(mode));
  if (handle < 0) return failure_status(FS_OPEN);
  if ((mode & kAppendBit) != 0 && platform::dos_seek(handle, 0, platform::SeekFrom::End) < 0) {
    platform::dos_close(handle);
    return failure_status(FS_OPEN);
  }
  *handle_out = handle;
  return kOk;
}

int16_t do_close(int16_t handle) {
  if (is_standard_handle(handle)) return kOk;
  return platform::dos_close(handle) == 0 ? kOk : failure_status(FS_CLOSE);
}

// Whether this handle holds the lock on record 0 of `size` bytes: on the lock-name
// hosts the table says so, elsewhere the handle's own region locks.
bool holds_record_zero(int16_t handle, uint16_t size) {
  if (size == 0) return false;
  if (locks_by_name(runtime::system_record().os_kind))
    return lock_table_contains(make_lock_entry(handle, 0, size));
  return platform::dos_holds_region(handle, 0, size);
}

// Read (code 4) or write (code 5) of one record; a negative record number transfers
// at the current position. Only a full transfer is success. An index node under the
// hold on node 0 skips the lock test (see fs_read_node).
int16_t do_transfer(int16_t code, const FsArgs& args) {
  void* buffer = args.buffer;
  const int32_t record = args.record;
  const uint16_t size = args.size;
  const int16_t handle = args.handle;
  const platform::LockTest test = args.index_node && record > 0 && holds_record_zero(handle, size)
                                      ? platform::LockTest::Skip
                                      : platform::LockTest::Test;
  int32_t done = 0;
  if (record >= 0) {
    // The positioning and the transfer in one call; a failure of either is the code's.
    const int32_t offset = record_offset(record, size);
    done = code == FS_READ ? platform::dos_read_at(handle, offset, buffer, size, test)
                           : platform::dos_write_at(handle, offset, buffer, size, test);
  } else {
    done = code == FS_READ ? platform::dos_read(handle, buffer, size, test)
                           : platform::dos_write(handle, buffer, size, test);
  }
  if (done < 0) return failure_status(code);
  return done == size ? kOk : kShortTransfer;
}

// The host's own lock of a lock-name entry: a region lock (kinds 6, 9, 23; the
// NetWare physical record lock is the same region lock here), the named semaphore
// (kind 7), or nothing (kind 8). 0 or -1.
int host_lock(int16_t kind, const LockEntry& entry, bool lock) {
  switch (kind) {
    case 6:
    case 9:
    case 23:
      return lock ? platform::dos_lock_region(entry.handle(), static_cast<uint32_t>(entry.offset()),
                                              entry.length())
                  : platform::dos_unlock_region(entry.handle(), static_cast<uint32_t>(entry.offset()),
                                                entry.length());
    case 7:
      return lock ? platform::semaphore_lock(entry.name()) : platform::semaphore_unlock(entry.name());
    default:
      return 0;
  }
}

int16_t lock_by_name(int16_t code, int16_t kind, int32_t offset, uint16_t size, int16_t handle) {
  LockEntry entry = make_lock_entry(handle, offset, size);
  if (code == FS_UNLOCK) {
    lock_table_remove(entry);
    host_lock(kind, entry, false);  // an unlock on these hosts always succeeds
    platform::clear_dos_error();
    return kOk;
  }
  switch (lock_table_add(entry)) {
    case LockTableResult::AlreadyHeld:
      return kOk;  // a station may lock what it holds; there is no count
    case LockTableResult::Full:
      platform::set_dos_error(EDEADLOCK, platform::doserr::kSharingBufferExceeded);
      return failure_status(code);
    case LockTableResult::OutOfMemory:
      platform::set_dos_error(ENOMEM, kOutOfMemoryDosCode);
      return failure_status(code);
    case LockTableResult::Added:
      break;
  }
  if (host_lock(kind, entry, true) != 0) {
    platform::set_dos_error(EACCES, platform::dos_error_code());
    lock_table_remove(entry);
    return failure_status(code);
  }
  platform::clear_dos_error();
  return kOk;
}

int16_t do_lock(int16_t code, int32_t record, uint16_t size, int16_t handle) {
  int32_t offset = record_offset(record, size);
  if (platform::dos_seek(handle, offset, platform::SeekFrom::Start) < 0) return failure_status(code);
  int16_t kind = runtime::system_record().os_kind;
  if (locks_by_name(kind)) return lock_by_name(code, kind, offset, size, handle);
  int result = code == FS_LOCK ? platform::dos_lock_region(handle, static_cast<uint32_t>(offset), size)
                               : platform::dos_unlock_region(handle, static_cast<uint32_t>(offset), size);
  return result == 0 ? kOk : failure_status(code);
}

int16_t do_unlock_pair(const FsArgs& args) {
  const int16_t kind = runtime::system_record().os_kind;
  if (locks_by_name(kind)) {
    const int16_t first = do_lock(FS_UNLOCK, args.record, args.size, args.handle);
    const int16_t second = do_lock(FS_UNLOCK, args.also_record, args.size, args.handle);
    return first != kOk ? first : second;
  }
  const int32_t first = record_offset(args.record, args.size);
  const int32_t second = record_offset(args.also_record, args.size);
  if (platform::dos_seek(args.handle, first, platform::SeekFrom::Start) < 0 ||
      platform::dos_seek(args.handle, second, platform::SeekFrom::Start) < 0) {
    return failure_status(FS_UNLOCK);
  }
  const int result = platform::dos_unlock_region_pair(args.handle, static_cast<uint32_t>(first),
                                                      static_cast<uint32_t>(second), args.size);
  return result == 0 ? kOk : failure_status(FS_UNLOCK);
}

int16_t do_seek(int16_t handle, int32_t offset) {
  return platform::dos_seek(handle, offset, platform::SeekFrom::Start) < 0 ? failure_status(FS_SEEK) : kOk;
}

// The last two decimal digits of a clock field.
unsigned two_digits(int value) {
  return static_cast<unsigned>(value < 0 ? -value : value) % 100u;
}

// Today's date as an 8-character date text whose separator carries the century
// ("/" for 1900 to 1999, "." for 2000 to 2099), and the time as "HH:MM".
int16_t do_date_time(char* date_out, char* time_out) {
  const platform::LocalTime now = platform::dos().local_time();
  values::date_text_of(now, date_out);
  std::snprintf(time_out, 6, "%02u:%02u", two_digits(now.hour), two_digits(now.minute));
  return kOk;
}

// The arguments of the name codes 0 to 2.
FsArgs name_args(char* name, int16_t mode, int16_t* handle_out) {
  FsArgs args;
  args.name = name;
  args.mode = mode;
  args.handle_out = handle_out;
  return args;
}

// The arguments of the record codes 4 to 7.
FsArgs record_args(void* buffer, int32_t record, uint16_t size, int16_t handle) {
  FsArgs args;
  args.buffer = buffer;
  args.record = record;
  args.size = size;
  args.handle = handle;
  return args;
}

}  // namespace

int16_t file_service(int16_t code, const FsArgs& args) {
  if (code < kFirstCode || code > kLastCode) return kInvalidCode;
  if (runtime::system_record().initialised == 0) system_checks();
  switch (code) {
    case FS_CREATE:
      return do_create(args.name, args.mode, args.handle_out, args.name_as_typed);
    case FS_DELETE:
      return do_delete(args.name, args.name_as_typed);
    case FS_OPEN:
      return do_open(args.name, args.mode, args.handle_out, args.name_as_typed);
    case FS_CLOSE:
      return do_close(args.handle);
    case FS_READ:
    case FS_WRITE:
      return do_transfer(code, args);
    case FS_UNLOCK:
      if (args.also_record >= 0) return do_unlock_pair(args);
      return do_lock(code, args.record, args.size, args.handle);
    case FS_LOCK:
      return do_lock(code, args.record, args.size, args.handle);
    case FS_PRINTER_OPEN:
      return printer_claim(args.printer);
    case FS_PRINTER_CLOSE:
      return printer_release();
    case FS_STATION:
      return console_number();
    case FS_PRINTER_WRITE:
      return printer_write(args.buffer, args.size);
    case FS_NOP:
      return kOk;
    case FS_SEEK:
      return do_seek(args.handle, args.offset);
    case FS_DATE_TIME:
      return do_date_time(args.date_out, args.time_out);
  }
  return kInvalidCode;
}

int16_t fs_create(char* name, int16_t mode, int16_t* handle_out) {
  return file_service(FS_CREATE, name_args(name, mode, handle_out));
}

int16_t fs_delete(char* name) {
  return file_service(FS_DELETE, name_args(name, 0, nullptr));
}

int16_t fs_open(char* name, int16_t mode, int16_t* handle_out) {
  return file_service(FS_OPEN, name_args(name, mode, handle_out));
}

int16_t fs_create_typed(char* name, int16_t mode, int16_t* handle_out) {
  FsArgs args = name_args(name, mode, handle_out);
  args.name_as_typed = true;
  return file_service(FS_CREATE, args);
}

int16_t fs_open_typed(char* name, int16_t mode, int16_t* handle_out) {
  FsArgs args = name_args(name, mode, handle_out);
  args.name_as_typed = true;
  return file_service(FS_OPEN, args);
}

int16_t fs_close(int16_t handle) {
  FsArgs args;
  args.handle = handle;
  return file_service(FS_CLOSE, args);
}

int16_t fs_read(void* buffer, int32_t record, uint16_t size, int16_t handle) {
  return file_service(FS_READ, record_args(buffer, record, size, handle));
}

int16_t fs_write(const void* buffer, int32_t record, uint16_t size, int16_t handle) {
  // The write only reads the bytes.
  return file_service(FS_WRITE, record_args(const_cast<void*>(buffer), record, size, handle));
}

int16_t fs_read_node(void* buffer, int32_t node, uint16_t node_size, int16_t handle) {
  FsArgs args = record_args(buffer, node, node_size, handle);
  args.index_node = true;
  return file_service(FS_READ, args);
}

int16_t fs_write_node(const void* buffer, int32_t node, uint16_t node_size, int16_t handle) {
  FsArgs args = record_args(const_cast<void*>(buffer), node, node_size, handle);  // only read
  args.index_node = true;
  return file_service(FS_WRITE, args);
}

int16_t fs_lock(int32_t record, uint16_t size, int16_t handle) {
  return file_service(FS_LOCK, record_args(nullptr, record, size, handle));
}

int16_t fs_unlock(int32_t record, uint16_t size, int16_t handle) {
  return file_service(FS_UNLOCK, record_args(nullptr, record, size, handle));
}

int16_t fs_unlock_pair(int32_t first, int32_t second, uint16_t size, int16_t handle) {
  // A negative record number is not "no record" here: such a pair is two unlocks.
  if (first < 0 || second < 0) {
    const int16_t status = fs_unlock(first, size, handle);
    const int16_t also = fs_unlock(second, size, handle);
    return status != 0 ? status : also;
  }
  FsArgs args = record_args(nullptr, first, size, handle);
  args.also_record = second;
  return file_service(FS_UNLOCK, args);
}

int16_t fs_printer_open(int16_t printer) {
  FsArgs args;
  args.printer = printer;
  return file_service(FS_PRINTER_OPEN, args);
}

int16_t fs_printer_close() {
  return file_service(FS_PRINTER_CLOSE, FsArgs{});
}

int16_t fs_station() {
  return file_service(FS_STATION, FsArgs{});
}

int16_t fs_printer_write(const void* buffer, uint16_t length) {
  FsArgs args;
  args.buffer = const_cast<void*>(buffer);  // the write only reads the bytes
  args.size = length;
  return file_service(FS_PRINTER_WRITE, args);
}

int16_t fs_seek(int16_t handle, int32_t offset) {
  FsArgs args;
  args.handle = handle;
  args.offset = offset;
  return file_service(FS_SEEK, args);
}

int64_t file_length(int16_t handle) {
  const int64_t position = platform::dos_seek(handle, 0, platform::SeekFrom::Current);
  if (position < 0) return -1;
  const int64_t length = platform::dos_seek(handle, 0, platform::SeekFrom::End);
  if (platform::dos_seek(handle, static_cast<int32_t>(position), platform::SeekFrom::Start) < 0) return -1;
  return length;
}

int16_t fs_date_time(char* date_out, char* time_out) {
  FsArgs args;
  args.date_out = date_out;
  args.time_out = time_out;
  return file_service(FS_DATE_TIME, args);
}

void release_all_locks() {
  int16_t kind = runtime::system_record().os_kind;
  LockEntry entry;
  while (lock_table_take_first(entry)) host_lock(kind, entry, false);
}

void close_all_handles(int16_t limit) {
  for (int16_t handle = 0; handle < limit; ++handle) fs_close(handle);
}

}  // namespace files
