// What report output needs from a unit that comes with the audit programs: the
// deletion of the station's audit work file when a print is aborted. A settable
// function; while it is not set, nothing is deleted.
#pragma once

#include <cstdint>

namespace report {

struct ReportHooks {
  // Deletes the station's audit work file.
  void (*delete_audit_work_file)() = nullptr;
};

ReportHooks& report_hooks();

}  // namespace report
