// Overlay 02 of the payroll module: the cost-center and work-order audit ZPAY10, the
// workers' compensation and union audit ZPAY11, and the sort SORT00.
#include "audit/audit_programs.h"
#include "overlays/payroll_table.h"
#include "report/output_device.h"
#include "shell/framework_hooks.h"
#include "sort/sort_program.h"

namespace {

int16_t sort00_entry() {
  sort::sort_program("ZPAY");
}

}  // namespace

int main(int argc, char** argv) {
  shell::framework_hooks().close_report_outputs = report::close_report_outputs;
  static const std::vector<shell::ProgramRecord> table = overlays::payroll_program_table(
      {{"ZPAY10", audit::zpay10_entry}, {"ZPAY11", audit::zpay11_entry}}, {{"SORT00", sort00_entry, "02"}});
  static const shell::ExecutableIdentity identity{"ZPAY0202.OVR", table.data()};
  shell::executable_start(identity, argc, argv);
}
