// Everything the kit compiles from its source directory, compiled once and checked
// as a whole before anything is written: installation, messages, help, stations and
// printers, dictionary, company defaults, screen formats and print layouts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kit/configuration_file.h"
#include "kit/data_files.h"
#include "kit/dictionary.h"
#include "kit/file_image.h"
#include "kit/installation_tables.h"

namespace kit {

// What a new company starts with, from the company source.
struct CompanyDefaults {
  std::string title;
  std::array<uint16_t, 105> authorization{};
  CompanyData data;
};

// Reads title, [authorization], [capacity] and [control] of a company source; extra
// keys that a caller reads itself (the demo's tables) are allowed through `more_keys`.
bool read_company_defaults(Reader& reader, const Dictionary& dictionary, CompanyDefaults& out,
                           std::initializer_list<std::string_view> more_keys = {});

struct KitSources {
  std::filesystem::path directory;
  InstallationSource installation;
  FileImage messages{1, 0}, system_help{1, 0}, module_help{1, 0}, main_help{1, 0};
  FileImage screen_formats{1, 0}, print_layouts{1, 0};
  StationSource stations;
  Dictionary dictionary;
  CompanyDefaults company;
};

std::optional<KitSources> compile_sources(const std::filesystem::path& directory, std::string& error);

// The names of the sources below the source directory.
namespace source_names {
constexpr const char* kInstallation = "installation.toml";
constexpr const char* kMessages = "messages.toml";
constexpr const char* kSystemHelp = "help/system.toml";
constexpr const char* kModuleHelp = "help/payroll.toml";
// The help of the suite's main program (module code ORAX): its main menu.
constexpr const char* kMainHelp = "help/main.toml";
constexpr const char* kStations = "stations.toml";
constexpr const char* kDictionary = "dictionary.toml";
constexpr const char* kCompany = "company.toml";
constexpr const char* kDemo = "demo.toml";
constexpr const char* kForms = "forms";
constexpr const char* kLayouts = "layouts";
}  // namespace source_names

}  // namespace kit
