// The installation's station printers (see station_printers.h).
#include "kit/station_printers.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "kit/file_image.h"
#include "kit/installation.h"
#include "platform/printer_settings.h"

namespace kit {
namespace {

namespace layout = platform::printer_settings;
namespace fs = std::filesystem;

// Edits the printer records of one console in a settings file made of fixed-size records. The list
// is checked first, then the file is read whole, changed in memory and written back once, so a
// refused list never touches the disk. Checking and storing both turn printer numbers into devices
// the same way, which is why 0 and 1 collide.
fs::path settings_file(const fs::path& directory) {
  return fs::absolute(directory) / kUserFolder / layout::kFileName;
}

// The device of a printer number: printer 0 is printer 1, LPT1.
uint8_t device_of(int printer) {
  return static_cast<uint8_t>(printer == 0 ? 1 : printer);
}

}  // namespace

std::string check_station_printers(const std::vector<StationPrinter>& printers) {
  for (size_t i = 0; i < printers.size(); ++i) {
    const StationPrinter& p = printers[i];
    if (p.printer < 0 || p.printer > layout::kHighestDevice)
      return "a printer number is 0 to " + std::to_string(layout::kHighestDevice) + ", not " +
             std::to_string(p.printer);
    // The size must stay below the field's, so at least one zero byte follows the text in the
    // record.
    if (p.destination.empty() || p.destination.size() >= layout::kDestinationSize)
      return "a printer's device is 1 to " + std::to_string(layout::kDestinationSize - 1) +
             " characters (printer " + std::to_string(p.printer) + ")";
    for (unsigned char c : p.destination)
      if (c < 0x20 || c >= 0x7F)
        return "a printer's device holds printable ASCII characters only (printer " +
               std::to_string(p.printer) + ")";
    // Comparing with earlier entries covers each pair once. Equal numbers are caught first, so the
    // device test can only hit 0 with 1.
    for (size_t j = 0; j < i; ++j) {
      if (printers[j].printer == p.printer) return "printer " + std::to_string(p.printer) + " is given twice";
      if (device_of(printers[j].printer) == device_of(p.printer))
        return "printers 0 and 1 are the same device, LPT1: give one of them";
    }
  }
  return "";
}

std::string set_station_printers(const fs::path& directory, int console,
                                 const std::vector<StationPrinter>& printers) {
  if (std::string bad = check_station_printers(printers); !bad.empty()) return bad;
  const fs::path file = settings_file(directory);
  if (!fs::is_directory(file.parent_path())) return file.parent_path().string() + ": no installation here";
  std::vector<uint8_t> bytes;
  {
    // The inner block closes the file before it is written again below.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes.resize(bytes.size() / layout::kRecordSize * layout::kRecordSize);  // whole records only
  for (const StationPrinter& printer : printers) {
    const uint8_t device = device_of(printer.printer);
    // The end of the data means "not found"; the record is then appended there. If several records
    // match, the last is replaced.
    size_t at = bytes.size();
    for (size_t r = 0; r < bytes.size(); r += layout::kRecordSize) {
      if (bytes[r + layout::kConsole] == console && bytes[r + layout::kDevice] == device) at = r;
    }
    if (at == bytes.size()) bytes.resize(bytes.size() + layout::kRecordSize);
    // Clearing the whole record keeps the tail of a longer old destination from surviving behind a
    // shorter new one.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + layout::kRecordSize), 0);
    bytes[at + layout::kConsole] = static_cast<uint8_t>(console);
    bytes[at + layout::kDevice] = device;
    std::copy(printer.destination.begin(), printer.destination.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + layout::kDestination));
  }
  return write_bytes(file, bytes);
}

}  // namespace kit
