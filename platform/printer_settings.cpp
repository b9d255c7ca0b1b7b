// The station printers of an installation (see printer_settings.h).
#include "platform/printer_settings.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/dos_files.h"
#include "platform/dos_system.h"

namespace platform {

int printer_device_number(const char* device) {
  static constexpr const char* kNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2"};
  // The position in the list plus one is the number stored in a record, so the order of kNames is
  // part of the file format. The comparison is exact: "lpt1" gives 0.
  for (int n = 0; n < printer_settings::kHighestDevice; ++n) {
    if (std::strcmp(device, kNames[n]) == 0) return n + 1;
  }
  return std::strcmp(device, "PRN") == 0 ? 1 : 0;
}

std::string printer_setting_in(std::string_view file, int console, int device) {
  using namespace printer_settings;
  std::string every;
  // Only whole records are visited: in a file of 200 bytes those at 0 and 80, while the last 40
  // bytes are left out.
  for (size_t at = 0; at + kRecordSize <= file.size(); at += kRecordSize) {
    const std::string_view record = file.substr(at, kRecordSize);
    // A plain char may be signed; without the cast FFh could read as -1 and never equal
    // kEveryConsole.
    const auto owner = static_cast<uint8_t>(record[kConsole]);
    // The range check keeps device 0, the number of an unknown name, from matching a record whose
    // device byte is zero.
    if (static_cast<uint8_t>(record[kDevice]) != device || device < 1 || device > kHighestDevice) continue;
    if (owner != kEveryConsole && owner != console) continue;
    const std::string_view text = record.substr(kDestination, kDestinationSize);
    const size_t end = text.find('\0');
    if (end == std::string_view::npos || end == 0) continue;
    // The console's own record ends the search at once, while one for every console is only
    // remembered, because an own record may still follow. Among duplicates the first usable one
    // wins.
    if (owner == console) return std::string(text.substr(0, end));
    if (every.empty()) every = std::string(text.substr(0, end));
  }
  return every;
}

std::string installed_printer_setting(const char* device) {
  std::string name = dos().get_env("AUSER").value_or("");
  name += printer_settings::kFileName;
  std::string path;
  if (!resolve_dos_path(name.c_str(), path)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The console as the start-up takes it here: TERMNO's remainder of 32, else 0.
  const std::string termno = dos().get_env("TERMNO").value_or("0");
  // TERMNO 35 gives console 3; text without a leading number gives 0. The remainder keeps the
  // sign, so a negative one is turned into 0 below.
  const int console = static_cast<int>(std::strtol(termno.c_str(), nullptr, 10) % 32);
  return printer_setting_in(bytes, console < 0 ? 0 : console, printer_device_number(device));
}

}  // namespace platform
