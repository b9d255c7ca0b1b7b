// The report file's name as the clerk typed it, made into the path that is opened: a
// leading "~/" or a lone "~" stands for the clerk's home directory (HOME), as a shell
// reads it. Nothing else is expanded: "~user", "$HOME", "a/~/b" and wildcards stay as
// typed. The caller reads HOME through the platform layer; this owns no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace report {

enum class TypedPath : uint8_t {
  kAsTyped,       // no leading "~": the path is the text typed
  kHomeExpanded,  // "~" became the home directory
  kNoHome,        // the text begins with "~" but HOME is unset or empty: nothing written
  kTooLong,       // with the home directory the path does not fit: nothing written
};

// Writes the path that `typed` names into `path` (`size` bytes, terminator included),
// `home` being HOME of the environment (nullopt when unset). A home that ends in '/'
// gives no doubled slash.
TypedPath report_file_path(const char* typed, const std::optional<std::string>& home, char* path,
                           size_t size);

}  // namespace report
