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

fs::path settings_file(const fs::path& directory) {
  return fs::absolute(directory) / kUserFolder / layout::kFileName;
}

}  // namespace

std::string set_station_printer(const fs::path& directory, int console, int printer,
                                const std::string& destination) {
  if (destination.empty() || destination.size() >= layout::kDestinationSize)
    return "a printer's device is 1 to " + std::to_string(layout::kDestinationSize - 1) + " characters";
  for (unsigned char c : destination)
    if (c < 0x20 || c >= 0x7F) return "a printer's device holds printable ASCII characters only";
  const fs::path file = settings_file(directory);
  if (!fs::is_directory(file.parent_path())) return file.parent_path().string() + ": no installation here";
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes.resize(bytes.size() / layout::kRecordSize * layout::kRecordSize);  // whole records only
  const auto device = static_cast<uint8_t>(printer == 0 ? 1 : printer);
  size_t at = bytes.size();
  for (size_t r = 0; r < bytes.size(); r += layout::kRecordSize) {
    if (bytes[r + layout::kConsole] == console && bytes[r + layout::kDevice] == device) at = r;
  }
  if (at == bytes.size()) bytes.resize(bytes.size() + layout::kRecordSize);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + layout::kRecordSize), 0);
  bytes[at + layout::kConsole] = static_cast<uint8_t>(console);
  bytes[at + layout::kDevice] = device;
  std::copy(destination.begin(), destination.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + layout::kDestination));
  return write_bytes(file, bytes);
}

}  // namespace kit
