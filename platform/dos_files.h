// The DOS file services on Linux: the table of 20 DOS handles, create, open with
// sharing modes, read, write, seek, close and delete, region locks, and the error
// numbers of the last failure (the run-time library's number and the DOS error code).
//
// Names are resolved case-insensitively component by component (an exact match wins,
// a new last component is created in the case given); "\" is read as "/"; a drive
// prefix "X:" is an invalid drive. The device names LPT1-LPT3, COM1, COM2 and PRN
// open the station's printers (see printer.h).
//
// Sharing modes and region locks are open-file-description locks: they belong to the
// handle, and vanish when it is closed or the process dies.
//
// A handle that holds its file exclusively reads and writes through a block cache
// (dos_files_cache.h), written back when the handle is closed, before any region lock
// or unlock, before a delete, and when it is full. A handle that opens its file shared
// moves the bytes of a file on a local file system through a shared mapping of it
// (dos_files_map.h), after the same lock tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kDosHandleCount = 20;
constexpr int16_t kAuxHandle = 3;
constexpr int16_t kPrinterHandle = 4;

// The run-time library's error numbers that the system maps. Every Linux error is
// folded into one of them (EPERM, EROFS and EISDIR become EACCES, ENFILE becomes
// EMFILE, EDQUOT becomes ENOSPC); any other error keeps its Linux number.
// DOS error codes that go with them.
namespace doserr {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidDrive = 15;
constexpr int kNotSameDevice = 17;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kSharingBufferExceeded = 36;
constexpr int kDiskFull = 39;
constexpr int kFileExists = 80;
}  // namespace doserr

// The error numbers of the last failed service. They survive successful calls, as
// the run-time library's globals do, until set or cleared.
int dos_errno();
int dos_error_code();
void set_dos_error(int run_time_errno, int dos_code);
void clear_dos_error();
// Folds a Linux error number into the run-time set and its DOS code, and records it.
void set_dos_error_from_linux(int linux_errno);

enum class DosShare : uint8_t { DenyNone, DenyAll };

// DOS create (3Ch): creates the file, or truncates it when it exists and no other
// handle has it open; the handle holds the file exclusively. Returns the handle or -1.
int16_t dos_create(const char* path);
// Creates a file that must not exist yet, never through a symbolic link (a name that
// exists, a link included, fails with EEXIST); the handle holds the file exclusively.
// For a station's own check files in a directory others may write. The handle or -1.
int16_t dos_create_new(const char* path);
// DOS open (3Dh) for reading and writing with a sharing mode. Returns the handle or -1.
int16_t dos_open(const char* path, DosShare share);
// Closes the handle; 0 or -1.
int dos_close(int16_t handle);
// Whether a transfer first tests its range for a lock of another handle. Skip is
// only for a caller that knows no other handle can hold a lock there (the file
// service decides when); a range the handle holds itself is never tested.
enum class LockTest : uint8_t { Test, Skip };
// Reads or writes at the current position; the byte count, or -1. A range that
// another handle holds locked fails with EACCES (DOS region locks are mandatory).
int32_t dos_read(int16_t handle, void* buffer, uint16_t count, LockTest test = LockTest::Test);
int32_t dos_write(int16_t handle, const void* buffer, uint16_t count, LockTest test = LockTest::Test);
// A seek from the start to `offset` (see dos_seek) and the transfer there, in one
// call: the byte count, or -1 when either failed.
int32_t dos_read_at(int16_t handle, int32_t offset, void* buffer, uint16_t count,
                    LockTest test = LockTest::Test);
int32_t dos_write_at(int16_t handle, int32_t offset, const void* buffer, uint16_t count,
                     LockTest test = LockTest::Test);
enum class SeekFrom : uint8_t { Start, Current, End };
// The new position, or -1. From the start, the offset is DOS's unsigned 32-bit
// position (a record offset that wrapped past 2 GB stays a position, far beyond the
// end of the file).
int64_t dos_seek(int16_t handle, int32_t offset, SeekFrom from);
// The file's content forced to the disk (the undo journal's durable setting); 0, or
// -1 with the error numbers set.
int dos_sync(int16_t handle);
// DOS delete (41h): refused with EACCES while another handle has the file open.
int dos_delete(const char* path);
// Replaces the whole content of the file at `path` by `count` bytes in one step: they
// are written to a temporary file in the same directory and forced to the disk, and
// the temporary file is renamed over the file. A handle that holds the old file keeps
// it (and its lock) until it is closed; a later open finds the new content. 0, or -1
// with the error numbers set, the file unchanged and no temporary file left.
int dos_replace_file(const char* path, const uint8_t* bytes, size_t count);
// DOS region lock (5Ch), never waiting: 0, or -1 with EACCES when another handle
// holds a lock in the range.
int dos_lock_region(int16_t handle, uint32_t offset, uint32_t length);
// An unlock of a range in which the handle holds no byte releases nothing and makes
// no system call.
int dos_unlock_region(int16_t handle, uint32_t offset, uint32_t length);
// Releases two ranges of one length, as two dos_unlock_region calls would. When the
// handle holds bytes of both and none between them, one system call releases the
// span from the first to the end of the second: nothing else of this handle's is in
// it, so the kernel ends up holding exactly what the two unlocks leave.
int dos_unlock_region_pair(int16_t handle, uint32_t first, uint32_t second, uint32_t length);
// Whether this handle holds a lock on every byte of the range (no system call).
bool dos_holds_region(int16_t handle, uint32_t offset, uint32_t length);

// The named semaphores of the host of kind 7, stood in for by a one-byte region of
// the shared semaphore file "SEMAPHOR.LCK" in AUSER chosen from the name. 0, or -1
// with EACCES when another station holds the name.
int semaphore_lock(const char* name);
int semaphore_unlock(const char* name);

// The Linux path a DOS name resolves to (case-insensitive match of every existing
// component); false for a name with a drive prefix. Also used by the printer devices.
bool resolve_dos_path(const char* path, std::string& resolved_out);
// The absolute Linux path of an existing file a DOS name resolves to, for telling the
// operator where it is; the resolved name as it is when that cannot be made.
std::string dos_full_path(const char* path);

// The calls the DOS file services have made to the kernel since the process started,
// by kind (a transfer of a mapped file counts as the read or write it stands for): what tests of an operation's reads, writes and locks count, and what the
// storage benchmark shows. Nothing else depends on them.
struct DosFileCalls {
  uint64_t reads = 0;       // pread, or a copy from a mapped file
  uint64_t writes = 0;      // pwrite, or a copy to a mapped file
  uint64_t lock_tests = 0;  // tests of a range for another handle's lock (F_OFD_GETLK)
  uint64_t locks = 0;       // locks and unlocks (F_OFD_SETLK)
};
DosFileCalls dos_file_calls();

// Tests only: closes every handle from 3 on and puts the table back to its state at
// process start (0, 1, 2 the standard streams, 3 auxiliary, 4 standard printer).
void dos_files_reset_for_tests();

}  // namespace platform
