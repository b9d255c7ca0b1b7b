// See program_lookup.h.
#include "platform/program_lookup.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {

// Changes a DOS-style directory into a Linux path, probes it for the name exactly as given, and
// only then scans its entries ignoring case, so the scan is skipped whenever the exact regular
// file exists.
std::string dos_path_to_linux(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string find_ignoring_case(const std::string& directory, const std::string& name) {
  std::string folder = directory.empty() ? std::string(".") : dos_path_to_linux(directory);
  std::filesystem::path exact = std::filesystem::path(folder) / name;
  struct stat info {};
  if (::stat(exact.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return exact.string();
  std::error_code error;
  // Given the error code, a missing or unreadable directory yields an empty iteration instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string candidate = entry.path().filename().string();
    if (::strcasecmp(candidate.c_str(), name.c_str()) == 0 && entry.is_regular_file(error)) {
      return entry.path().string();
    }
  }
  return std::string();
}

}  // namespace platform
