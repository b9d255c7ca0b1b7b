// The statuses of the file service and the turning of a failed host call into one:
// the two lookup tables keyed by function code (run-time error number first, then
// the DOS error code), and the report of an error neither lists.
#pragma once

#include <cstdint>

#include "runtime/status.h"

namespace files {

// The file service's statuses are the shared ones (runtime/status.h).
namespace fs_status = runtime::status;

// The status for a failure of function `code` with the given error numbers; an error
// neither table has is reported through the storage message seam as the "Unknown
// Error" prompt (which waits for a key).
int16_t failure_status(int16_t code, int run_time_errno, int dos_code);
// The same with the error numbers of the last failed host call.
int16_t failure_status(int16_t code);

}  // namespace files
