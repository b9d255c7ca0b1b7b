// The installation's station printers (platform/printer_settings.h), which every
// installation starts with empty: one console's printer set in them.
#pragma once

#include <filesystem>
#include <string>

namespace kit {

// Sets where printer `printer` (0 to 5; 0 and 1 are both LPT1) of `console` (0 to 31)
// sends its bytes: a path, or "|command". Replaces the console's record of that device
// or adds one. "" when done, else what went wrong.
std::string set_station_printer(const std::filesystem::path& directory, int console, int printer,
                                const std::string& destination);

}  // namespace kit
