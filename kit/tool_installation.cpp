// The environment the installation tools require (see tool_installation.h).
#include "kit/tool_installation.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "files/file_names.h"
#include "files/host_checks.h"

namespace kit {

// Tests the environment variables in turn and returns the text of the first problem found, so one
// call reports one thing to mend. AUSER must be set and not empty; TERMNO, APROGS and AFILES may
// be unset, but a value that is set has to be usable. For each directory, length and existence
// come first, then a probe file is created and removed to learn whether writing works there.
std::string installation_problem(const std::string& tool) {
  const char* user = std::getenv("AUSER");
  if (user == nullptr || user[0] == '\0') {
    return "AUSER is not set: it names the installation's directory of station and company files "
           "(eval \"$(zpaykit env DIR)\" sets it)";
  }
  if (const char* termno = std::getenv("TERMNO"); termno != nullptr && !files::console_of_termno(termno)) {
    return std::string("TERMNO=\"") + termno + "\" is not a console number: 0 to 31";
  }
  for (const char* name : {"AUSER", "APROGS", "AFILES"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    const std::string directory = value;
    if (directory.size() > static_cast<size_t>(files::kLongestDirectory)) {
      return std::string(name) + " is " + std::to_string(directory.size()) +
             " characters long; a directory of the system can have at most " +
             std::to_string(files::kLongestDirectory);
    }
    // With an error_code the check does not throw; a failed look-up counts as no directory.
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      return std::string(name) + " names " + directory + ", which is not a directory";
    }
    // The random number makes it unlikely that two runs share a probe file.
    const std::filesystem::path probe =
        std::filesystem::path(directory) / ("." + tool + "-" + std::to_string(std::random_device{}()));
    std::ofstream created(probe);
    const bool writable = created.is_open();
    created.close();
    std::filesystem::remove(probe, error);
    if (!writable) return std::string(name) + " names " + directory + ", in which no file can be created";
  }
  return "";
}

}  // namespace kit
