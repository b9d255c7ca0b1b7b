// The failure tables of the file service (see file_service_status.h).
#include "files/file_service_status.h"

#include <cerrno>

#include "files/file_service.h"
#include "files/storage_messages.h"
#include "platform/dos_files.h"

namespace files {
namespace {

// One row of either failure table: an error that code meets gives status. The two tables share
// this shape but not the meaning of error, which is a run-time errno in kRunTimeErrors and a DOS
// code in kDosErrors, so a number must be looked up only in its own table.
struct ErrorRow {
  int16_t code;
  int error;
  int16_t status;
};

using namespace fs_status;

// Run-time library error numbers, by function code.
constexpr ErrorRow kRunTimeErrors[] = {
    {FS_CREATE, ENOENT, kNotFound},
    {FS_CREATE, EEXIST, kExists},
    {FS_CREATE, EACCES, kAccessDenied},
    {FS_CREATE, ENOTDIR, kNotFound},
    {FS_CREATE, EMFILE, kTooManyOpen},
    {FS_CREATE, ENOSPC, kDiskFull},
    {FS_CREATE, EXDEV, kInvalidDevice},
    {FS_DELETE, ENOENT, kNotFound},
    {FS_DELETE, EACCES, kNotFound},
    {FS_DELETE, ENOTDIR, kNotFound},
    {FS_DELETE, EXDEV, kInvalidDevice},
    {FS_OPEN, ENOENT, kNotFound},
    {FS_OPEN, EEXIST, kExists},
    {FS_OPEN, EACCES, kAccessDenied},
    {FS_OPEN, EMFILE, kTooManyOpen},
    {FS_OPEN, ENOSPC, kDiskFull},
    {FS_OPEN, EBADF, kAccessDenied},
    {FS_OPEN, EXDEV, kInvalidDevice},
    // A file held exclusively writes its cached blocks back at the close: a full disk
    // met there is the write's full disk.
    {FS_CLOSE, EBADF, kBadHandle},
    {FS_CLOSE, ENOSPC, kDiskFull},
    {FS_CLOSE, EFBIG, kDiskFull},
    {FS_READ, EBADF, kBadHandle},
    {FS_READ, ENOSPC, kDiskFull},
    {FS_READ, EACCES, kLocked},
    {FS_READ, EAGAIN, kLocked},
    {FS_WRITE, EBADF, kBadHandle},
    {FS_WRITE, EFBIG, kDiskFull},
    {FS_WRITE, ENOSPC, kDiskFull},
    {FS_WRITE, EACCES, kLocked},
    {FS_LOCK, EBADF, kBadHandle},
    {FS_LOCK, EACCES, kLocked},
    {FS_LOCK, EDEADLOCK, kLocked},
    {FS_LOCK, EAGAIN, kLocked},
    {FS_UNLOCK, EBADF, kBadHandle},
    {FS_UNLOCK, EACCES, kLocked},
    {FS_UNLOCK, EDEADLOCK, kLocked},
    {FS_UNLOCK, EAGAIN, kLocked},
};

// DOS error codes (those above 127 come from the network hosts), by function code.
constexpr ErrorRow kDosErrors[] = {
    {FS_CREATE, 15, kInvalidDevice},
    {FS_CREATE, 152, kInvalidDevice},
    {FS_CREATE, 156, kNotFound},
    {FS_DELETE, 15, kInvalidDevice},
    {FS_DELETE, 128, kAccessDenied},
    {FS_DELETE, 152, kInvalidDevice},
    {FS_DELETE, 156, kNotFound},
    {FS_DELETE, 255, kNotFound},
    {FS_OPEN, 5, kAccessDenied},
    {FS_OPEN, 15, kInvalidDevice},
    {FS_OPEN, 128, kAccessDenied},
    {FS_OPEN, 129, kTooManyOpen},
    {FS_OPEN, 142, kAccessDenied},
    {FS_OPEN, 152, kInvalidDevice},
    {FS_OPEN, 157, kTooManyOpen},
    {FS_OPEN, 255, kNotFound},
    {FS_READ, 162, kLocked},
    {FS_WRITE, 162, kLocked},
    {FS_LOCK, 1, kOk},
    {FS_LOCK, 2, kLocked},
    {FS_LOCK, 33, kLocked},
    {FS_LOCK, 128, kLocked},
    {FS_LOCK, 162, kLocked},
    {FS_LOCK, 253, kOk},
    {FS_LOCK, 255, kLocked},
    {FS_UNLOCK, 1, kOk},
    {FS_UNLOCK, 2, kLocked},
    {FS_UNLOCK, 33, kLocked},
    {FS_UNLOCK, 128, kLocked},
    {FS_UNLOCK, 162, kLocked},
    {FS_UNLOCK, 253, kOk},
    {FS_UNLOCK, 255, kLocked},
};

// Scans in table order and matches code and error exactly, so the first of two rows with the same
// pair would win. The pointer is into the constant table itself and stays valid; null means that
// no row lists the pair.
template <size_t N>
const ErrorRow* find_row(const ErrorRow (&table)[N], int16_t code, int error) {
  for (const ErrorRow& row : table) {
    if (row.code == code && row.error == error) return &row;
  }
  return nullptr;
}

template <size_t N>
bool has_code(const ErrorRow (&table)[N], int16_t code) {
  for (const ErrorRow& row : table) {
    if (row.code == code) return true;
  }
  return false;
}

}  // namespace

// Can return kOk: FS_LOCK with an errno no row lists and DOS code 1 or 253 counts as success, so a
// caller must test the result even after a failed host call.
int16_t failure_status(int16_t code, int run_time_errno, int dos_code) {
  // Codes without a run-time row, such as FS_SEEK, leave here without the prompt. A code given
  // rows in kDosErrors alone would never have them read.
  if (!has_code(kRunTimeErrors, code)) return kUnmapped;
  // The errno outranks the DOS code: FS_DELETE with EACCES gives kNotFound, even if the DOS code
  // is 128, whose row says kAccessDenied.
  if (const ErrorRow* row = find_row(kRunTimeErrors, code, run_time_errno)) return row->status;
  if (const ErrorRow* row = find_row(kDosErrors, code, dos_code)) return row->status;
  // Reached when neither table lists the error, as for FS_READ with EIO: the operator sees the
  // prompt and the caller gets 11.
  report_unknown_error(code, run_time_errno, dos_code);
  return kUnmapped;
}

// Takes both error numbers as the platform layer holds them now, so call it right after the
// failing host call, before another can replace them.
int16_t failure_status(int16_t code) {
  return failure_status(code, platform::dos_errno(), platform::dos_error_code());
}

}  // namespace files
