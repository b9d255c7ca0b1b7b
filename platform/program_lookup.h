// Finding an executable by its DOS name on a Linux file system, where case matters:
// the chain loader looks a target up in a directory ignoring case.
#pragma once

#include <string>

namespace platform {

// The path of `name` in `directory` (empty: the current directory), an exact match
// first, else the first entry equal ignoring case; empty when there is none.
std::string find_ignoring_case(const std::string& directory, const std::string& name);
// A DOS path with "\" separators as a Linux path.
std::string dos_path_to_linux(const std::string& path);

}  // namespace platform
