// Overlay 03 of the payroll module: automatic posting ZPAY13 and posting ZPAY14.
#include "overlays/payroll_table.h"
#include "posting/zpay13/zpay13_program.h"
#include "posting/zpay14/zpay14_program.h"

int main(int argc, char** argv) {
  static const std::vector<shell::ProgramRecord> table = overlays::payroll_program_table(
      {{"ZPAY13", posting::autopost_entry}, {"ZPAY14", posting::post_payroll_program}}, {});
  static const shell::ExecutableIdentity identity{"ZPAY0302.OVR", table.data()};
  shell::executable_start(identity, argc, argv);
}
