// The statuses of the file service and the turning of a failed host call into one:
// the two lookup tables keyed by function code (run-time error number first, then
// the DOS error code) and the "Unknown Error" prompt for an error neither lists.
#pragma once

#include <cstdint>

namespace files {

namespace fs_status {
constexpr int16_t kOk = 0;
constexpr int16_t kNotFound = 1;
constexpr int16_t kExists = 2;
constexpr int16_t kDiskFull = 4;
constexpr int16_t kShortTransfer = 5;
constexpr int16_t kLocked = 6;
constexpr int16_t kAccessDenied = 7;
constexpr int16_t kInvalidDevice = 9;
constexpr int16_t kPrinterAttached = 10;
constexpr int16_t kUnmapped = 11;
constexpr int16_t kBadHandle = 12;
constexpr int16_t kTooManyOpen = 13;
constexpr int16_t kInvalidCode = -1;
constexpr int16_t kPrinterWriteUnclaimed = -10;
}  // namespace fs_status

// The status for a failure of function `code` with the given error numbers; the
// prompt is shown (and a key awaited) when neither table has the error.
int16_t failure_status(int16_t code, int run_time_errno, int dos_code);
// The same with the error numbers of the last failed host call.
int16_t failure_status(int16_t code);

}  // namespace files
