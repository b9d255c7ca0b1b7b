// The chain loader: `KORAXC.EXE TARGET.EXE NAME.OVR` finds TARGET.EXE (as given when it
// has a directory, else in APROGS, then in the current directory, ignoring case) and
// replaces itself by it with NAME.OVR as argument 1. A target that is not installed
// is reported; then the module's overlay 00 is started with its menu name, or the
// main program, each at most once, so the loader never loops.
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "platform/dos_system.h"
#include "platform/program_lookup.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"

namespace {

std::string base_name(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string locate(const std::string& target) {
  std::string linux_target = platform::dos_path_to_linux(target);
  size_t cut = linux_target.find_last_of('/');
  if (cut != std::string::npos) {
    return platform::find_ignoring_case(linux_target.substr(0, cut + 1), linux_target.substr(cut + 1));
  }
  std::string programs = platform::dos().get_env("APROGS").value_or(std::string());
  if (!programs.empty()) {
    std::string found = platform::find_ignoring_case(programs, linux_target);
    if (!found.empty()) return found;
  }
  return platform::find_ignoring_case(std::string(), linux_target);
}

// Replaces the process by the target when it is installed; returns when it is not.
void start(const std::string& target, const std::string& name) {
  std::string path = locate(target);
  if (path.empty()) return;
  platform::dos().exec(path, {path, name});
}

bool same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    console::print_text("usage: KORAXC.EXE TARGET.EXE NAME.OVR\n");
    platform::dos().exit_process(1);
  }
  std::string target = argv[1];
  std::string requested = argv[2];
  start(target, requested);

  console::print_text("\nProgram %s is not installed.", {requested.c_str()});
  console::read_whole_key();
  console::print_text("\n");

  std::string requested_file = base_name(platform::dos_path_to_linux(requested));
  if (!same_name(requested_file, shell::kDefaultProgramName) && requested_file.size() >= 4) {
    // The module's menu is program 00 of overlay 00, in the release of the suite.
    char menu[runtime::kNextProgramSize];
    console::format_text(
        menu, sizeof menu, "%s00%02d",
        {requested_file.substr(0, 4).c_str(), static_cast<int>(runtime::system_record().release_number)});
    std::string menu_name = std::string(menu) + ".OVR";
    std::string menu_target = std::string(menu) + ".EXE";
    if (!same_name(base_name(platform::dos_path_to_linux(target)), menu_target))
      start(menu_target, menu_name);
  }
  if (!same_name(base_name(platform::dos_path_to_linux(target)), "KORAX.EXE"))
    start("KORAX.EXE", "KORAX.OVR");
  console::flush_output();
  platform::dos().exit_process(1);
}
