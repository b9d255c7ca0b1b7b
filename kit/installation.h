// Writing installations: a whole one into a new directory, a further company into an
// existing one, one station record, and the environment lines that point programs at
// an installation. Every step writes into temporary names first and renames at the
// end, so a failure leaves nothing half-done behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "kit/kit_sources.h"

namespace kit {

// The folders below an installation directory.
constexpr const char* kFilesFolder = "FILES";  // AFILES
constexpr const char* kUserFolder = "USER";    // AUSER
// The module code of the suite's main program, whose help file the kit ships too.
constexpr const char* kMainProgramModule = "ORAX";

struct CompanySetup {
  std::string code;  // two characters
  std::string name;
  CompanyDefaults defaults;
};

// Fills a company's data files after they are laid out; gets the installation
// directory being built (its path table already names the directories of that
// build). "" or what failed.
using CompanyFiller = std::function<std::string(const std::filesystem::path& building)>;

// Creates `directory` (which must not exist) with the files of FILES/, USER/, the
// data directory and the work directory, and one company.
std::string install(const KitSources& kit, const std::filesystem::path& directory,
                    const std::filesystem::path& programs, const CompanySetup& company,
                    const CompanyFiller& fill = {});

// Adds a company to an installation: company file, dictionary, data files, and the
// application table naming it for every console.
std::string add_company(const KitSources& kit, const std::filesystem::path& directory,
                        const CompanySetup& company);

// Writes the station record of `console` from a preset.
std::string write_station(const KitSources& kit, const std::filesystem::path& directory, int console,
                          const std::string& preset, const std::string& date);

// The lines "export AUSER=...", "export AFILES=...", "export APROGS=...".
std::string environment_lines(const KitSources& kit, const std::filesystem::path& directory,
                              std::string& lines);

// The directory prefix stored for a folder: absolute, with its trailing separator.
std::string directory_prefix(const std::filesystem::path& folder);

}  // namespace kit
