// What report output needs from units that are not built yet: the repaint of the
// screen header when a screen report is released (the screen reset, mode 0), and the
// deletion of the station's audit work file when a print is aborted. Each is a
// settable function; one that is not set does nothing.
#pragma once

#include <cstdint>

namespace report {

struct ReportHooks {
  // Clears the screen and draws the header again.
  void (*repaint_screen_header)() = nullptr;
  // Deletes the station's audit work file.
  void (*delete_audit_work_file)() = nullptr;
};

ReportHooks& report_hooks();

}  // namespace report
