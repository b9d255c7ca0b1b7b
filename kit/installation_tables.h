// The small tables that describe an installation: the path table "UTPATHTB.DAT"
// (directory prefix per path code), the application table "UTAPPLTB.DAT" (company
// code of each console per module) and the company file "%4s%2sDS.DAT" (company
// header, program path numbers, authorization numbers).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

// What the installation source says: the module, the meaning of each path code and
// the programs the company files make available.
struct InstallationSource {
  std::string module = "ZPAY";
  struct PathDef {
    int code = 0;
    std::string directory;  // below the installation directory; empty for programs
    bool programs = false;  // the directory of the executables
  };
  std::vector<PathDef> paths;
  std::vector<int> programs;  // program numbers available
  int program_path = 0;       // their path code
  int data_path = 0;          // the code whose directory holds the data files
};

std::optional<InstallationSource> read_installation(const Source& source, std::string& error);

// Path code -> directory prefix (with its trailing separator).
using PathPrefixes = std::map<int, std::string>;

// The path table; an empty string names a prefix too long for its record.
std::optional<FileImage> path_table(const PathPrefixes& prefixes, std::string& error);

// The application table with one record: the module and the company of each console.
FileImage application_table(const std::string& module, const std::array<std::string, 32>& company_of_console);

struct CompanyHeader {
  std::string code, name, title;
  std::array<uint16_t, 105> authorization{};  // 0 = none needed
};

FileImage company_file(const CompanyHeader& company, const InstallationSource& installation);

}  // namespace kit
