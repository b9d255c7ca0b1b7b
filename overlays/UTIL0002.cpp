// Overlay 00 of the utility module (stand-in): UTIL02, the station setup, and UTIL00,
// the module's menu, for which the main menu stands.
#include "overlays/station_setup.h"
#include "shell/dispatcher.h"

namespace {

const shell::ProgramRecord kPrograms[] = {
    {"UTIL00", station_setup::utility_menu_program, "00"},
    {"UTIL02", station_setup::station_setup_program, "00"},
    {nullptr, nullptr, nullptr},
};

}  // namespace

int main(int argc, char** argv) {
  static const shell::ExecutableIdentity identity{"UTIL0002.OVR", kPrograms};
  shell::executable_start(identity, argc, argv);
}
