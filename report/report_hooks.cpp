// The table of report output's late-bound steps (see report_hooks.h).
#include "report/report_hooks.h"

namespace report {
namespace {
ReportHooks hooks;
}
ReportHooks& report_hooks() {
  return hooks;
}
}  // namespace report
