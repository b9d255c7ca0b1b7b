// The installation's station printers (platform/printer_settings.h), which every
// installation starts with empty: a console's printers set in them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// Where printer `printer` (0 to 5; 0 and 1 are both LPT1) sends its bytes: a path, or
// "|command".
struct StationPrinter {
  int printer = 0;
  std::string destination;
};

// "" when the printers can be set together: each number is 0 to 5, each destination
// fits a record of the file (1 to 77 printable ASCII characters), and no device is
// given twice; else what is wrong, naming the first bad printer.
std::string check_station_printers(const std::vector<StationPrinter>& printers);

// Sets the printers of `console` (0 to 31), one record each: a console's record of a
// device is replaced, or one is added. The printers are checked first and the file is
// written once, so bad printers leave it as it was. "" when done, else what went wrong.
std::string set_station_printers(const std::filesystem::path& directory, int console,
                                 const std::vector<StationPrinter>& printers);

}  // namespace kit
