// What report output needs from units that come with other parts of the system: the
// help text of a dialog question, the repaint of the screen header when a screen
// report is released, and the deletion of the station's audit work file when a print
// is aborted. Each is a settable function; one that is not set does nothing.
#pragma once

#include <cstdint>

namespace report {

struct ReportHooks {
  // Help (program 0, section 0, code 'H', the topic number) of a dialog question.
  void (*help_topic)(int16_t topic) = nullptr;
  // The screen header drawn again after a screen report (screen reset mode 0).
  void (*repaint_screen_header)() = nullptr;
  // Deletes the station's audit work file.
  void (*delete_audit_work_file)() = nullptr;
};

ReportHooks& report_hooks();

}  // namespace report
