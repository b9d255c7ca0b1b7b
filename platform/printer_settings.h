// The station printers of an installation: where each console's printer devices send
// their bytes, set once by the administrator ("zpaykit station DIR --console N
// --printer N=DEVICE") instead of by variables before every start. The file
// "UTPRINTS.DAT" in the AUSER directory holds records of 80 bytes, no header:
//   0  1   console 0 to 31, or FFh for every console
//   1  1   device: 1 LPT1, 2 LPT2, 3 LPT3, 4 COM1, 5 COM2
//   2  78  where the device's bytes go (a path, or a command after a bar), zero-terminated
// A record that is cut short, names no console or device, or holds no terminated
// destination counts for nothing; a console's own record comes before one for every
// console. Owns the layout and its reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

namespace printer_settings {
constexpr const char* kFileName = "UTPRINTS.DAT";
constexpr size_t kRecordSize = 80;
constexpr size_t kConsole = 0;
constexpr size_t kDevice = 1;
constexpr size_t kDestination = 2;
constexpr size_t kDestinationSize = kRecordSize - kDestination;
constexpr uint8_t kEveryConsole = 0xFF;
constexpr int kHighestConsole = 31;
constexpr int kHighestDevice = 5;
static_assert(kDestination + kDestinationSize == kRecordSize);
}  // namespace printer_settings

// The device number of a printer device name (LPT1 1 ... COM2 5; PRN is LPT1), 0 for
// any other name.
int printer_device_number(const char* device);
// The destination the file's bytes give the console's device; empty when none does.
std::string printer_setting_in(std::string_view file, int console, int device);
// The same from the installation's file (AUSER), for this station's console (TERMNO,
// as the start-up reads it on this platform).
std::string installed_printer_setting(const char* device);

}  // namespace platform
