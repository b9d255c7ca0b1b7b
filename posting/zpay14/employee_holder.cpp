// Which station holds an employee (see employee_holder.h).
#include "posting/zpay14/employee_holder.h"

#include "files/file_service.h"
#include "files/host_checks.h"
#include "runtime/status.h"

namespace posting {
namespace {

constexpr int32_t kMarksStart = 0x40000000;  // 1 GB: beyond any employee file
constexpr int32_t kConsoles = 32;
constexpr int32_t kHighestMarkedRecord = (INT32_MAX - kMarksStart) / kConsoles - 1;

// The byte of the console's mark for the record; 0 for a record beyond the marks.
int32_t mark_of(int32_t record, int32_t console) {
  if (record < 1 || record > kHighestMarkedRecord || console < 0 || console >= kConsoles) return 0;
  return kMarksStart + record * kConsoles + console;
}

}  // namespace

void mark_employee_holder(int16_t employees, int32_t record) {
  const int32_t mark = mark_of(record, files::console_number());
  if (mark != 0) files::fs_lock(mark, 1, employees);
}

void clear_employee_holder(int16_t employees, int32_t record) {
  const int32_t mark = mark_of(record, files::console_number());
  if (mark != 0) files::fs_unlock(mark, 1, employees);
}

int16_t employee_holder(int16_t employees, int32_t record) {
  for (int16_t console = 0; console < kConsoles; ++console) {
    const int32_t mark = mark_of(record, console);
    if (mark == 0) return -1;
    const int16_t status = files::fs_lock(mark, 1, employees);
    if (status == runtime::status::kLocked) return console;
    if (status != 0) return -1;
    files::fs_unlock(mark, 1, employees);
  }
  return -1;
}

}  // namespace posting
