// Which station holds a record (see record_holder.h).
#include "storage/record_holder.h"

#include "files/file_service.h"
#include "files/host_checks.h"
#include "runtime/status.h"
#include "storage/record_file.h"

namespace storage {
namespace {

// Ties a record lock to a one-byte region lock whose offset encodes both record and console. The
// record lock comes first, so a mark is taken only by a handle that already has the record.
// record_holder turns the offsets back into a console by trying them in order and stopping at the
// first one refused as locked.
constexpr int32_t kMarksStart = 0x40000000;  // 1 GB
constexpr int32_t kConsoles = files::kConsoles;
constexpr int32_t kHighestMarkedRecord = (INT32_MAX - kMarksStart) / kConsoles - 1;
static_assert(kMarksStart + (kHighestMarkedRecord + 1) * kConsoles - 1 <= INT32_MAX);

// The byte of the console's mark for the record; 0 for a record beyond the marks.
int32_t mark_of(int32_t record, int32_t console) {
  if (record < 1 || record > kHighestMarkedRecord || console < 0 || console >= kConsoles) return 0;
  return kMarksStart + record * kConsoles + console;
}

}  // namespace

int16_t hold_record(int32_t record_number, int16_t handle) {
  const int16_t status = record_lock(record_number, handle);
  if (status != 0) return status;
  const int32_t mark = mark_of(record_number, files::console_number());
  if (mark != 0) files::fs_lock(mark, 1, handle);
  return 0;
}

int16_t release_record(int32_t record_number, int16_t handle) {
  const int32_t mark = mark_of(record_number, files::console_number());
  // The mark goes before the record lock: in the opposite order another station could take the
  // record while this console's mark still stood, and be reported under the wrong console.
  if (mark != 0) files::fs_unlock(mark, 1, handle);
  return record_unlock(record_number, handle);
}

int16_t record_holder(int32_t record_number, int16_t handle) {
  for (int16_t console = 0; console < kConsoles; ++console) {
    const int32_t mark = mark_of(record_number, console);
    if (mark == 0) return -1;
    const int16_t status = files::fs_lock(mark, 1, handle);
    if (status == runtime::status::kLocked) return console;
    if (status != 0) return -1;
    files::fs_unlock(mark, 1, handle);
  }
  return -1;
}

}  // namespace storage
