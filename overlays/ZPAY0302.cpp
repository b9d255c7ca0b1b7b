// Overlay 03 of the payroll module: automatic posting ZPAY13 and posting ZPAY14.
#include "overlays/not_built.h"
#include "overlays/payroll_table.h"
#include "posting/autopost_program.h"

namespace {

int16_t zpay14_entry() { return overlays::program_not_built("ZPAY14", 14, "Post Payroll"); }

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<shell::ProgramRecord> table =
      overlays::payroll_program_table({{"ZPAY13", posting::autopost_entry}, {"ZPAY14", zpay14_entry}}, {});
  static const shell::ExecutableIdentity identity{"ZPAY0302.OVR", table.data()};
  shell::executable_start(identity, argc, argv);
}
