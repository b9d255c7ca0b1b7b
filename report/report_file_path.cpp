// The typed report file name with its home directory (see report_file_path.h).
#include "report/report_file_path.h"

#include <cstring>

namespace report {

// Builds the result in a string and copies it to `path` only once both refusals are passed, so on
// kNoHome or kTooLong the caller's buffer keeps its contents.
TypedPath report_file_path(const char* typed, const std::optional<std::string>& home, char* path,
                           size_t size) {
  const bool names_home = typed[0] == '~' && (typed[1] == '\0' || typed[1] == '/');
  std::string result;
  if (names_home) {
    if (!home || home->empty()) return TypedPath::kNoHome;
    result = *home;
    const char* rest = typed + 1;
    // Home "/" with "~/a.txt" gives "/a.txt"; a lone "~" leaves `rest` empty, so the home keeps
    // its final slash.
    if (!result.empty() && result.back() == '/' && rest[0] == '/') ++rest;
    result += rest;
  } else {
    result = typed;
  }
  // The 1 is the terminator: 51 bytes hold 50 characters.
  if (result.size() + 1 > size) return TypedPath::kTooLong;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return names_home ? TypedPath::kHomeExpanded : TypedPath::kAsTyped;
}

}  // namespace report
