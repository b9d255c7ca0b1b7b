// Compiling the whole source directory (see kit_sources.h).
#include "kit/kit_sources.h"

#include <algorithm>

#include "kit/help_file.h"
#include "kit/message_file.h"
#include "kit/print_layouts.h"
#include "kit/screen_formats.h"

namespace kit {
namespace {

// The names of the authorization entries above the program numbers.
const char* const kAuthorizationNames[5] = {"clear", "purge", "delete", "reprint", "system_manager"};

// Loads the .toml files directly inside the folder, not those in subfolders. The result is empty
// both when a load fails and when the folder holds no such file, so a caller has to look at
// `error` to tell the two apart.
std::vector<Source> load_folder(const std::filesystem::path& folder, std::string& error) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".toml") paths.push_back(entry.path());
  // directory_iterator visits entries in no specified order; sorting by path keeps the order of
  // the sources, and so the order the compilers see, the same from run to run.
  std::sort(paths.begin(), paths.end());
  std::vector<Source> sources;
  for (const auto& path : paths) {
    std::optional<Source> source = Source::load(path, error);
    if (!source) return {};
    sources.push_back(std::move(*source));
  }
  return sources;
}

// The pointers refer to the elements of `sources`, so that vector must outlive them and must not
// be resized while they are in use.
std::vector<const Source*> pointers(const std::vector<Source>& sources) {
  std::vector<const Source*> result;
  for (const Source& s : sources) result.push_back(&s);
  return result;
}

}  // namespace

bool read_company_defaults(Reader& reader, const Dictionary& dictionary, CompanyDefaults& out,
                           std::initializer_list<std::string_view> more_keys) {
  const toml::table& root = reader.source().root();
  std::vector<std::string_view> keys = {"title", "authorization", "capacity", "control"};
  keys.insert(keys.end(), more_keys.begin(), more_keys.end());
  for (const auto& [key, value] : root)
    if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
      reader.fail(value, "unknown key \"" + std::string(key.str()) + "\"");
  out.title = reader.text_or(root, "title", 26, out.title);
  if (const toml::table* authorization = reader.subtable(root, "authorization")) {
    for (const auto& [key, value] : *authorization) {
      // A program number is its own index, 0 to 99, and the named entries follow at 100 to 104, so
      // "system_manager" lands at 104, the last of the 105. The -1 stays for a name that is
      // neither.
      int entry = -1;
      std::string name(key.str());
      for (int k = 0; k < 5; ++k)
        if (name == kAuthorizationNames[k]) entry = 100 + k;
      // "program_" is 8 characters long, so a length of 9 or 10 leaves one or two digits:
      // "program_7" and "program_07" both give 7. Asking for more than 8 keeps std::stoi from an
      // empty string, on which it would throw.
      if (name.rfind("program_", 0) == 0 && name.size() <= 10 &&
          name.find_first_not_of("0123456789", 8) == std::string::npos && name.size() > 8)
        entry = std::stoi(name.substr(8));
      // value<int64_t>() can also convert other kinds, such as the float 5.0, so is_integer()
      // below is what refuses them. The limit of 65535 is the largest number a uint16_t entry
      // holds.
      std::optional<int64_t> number = value.value<int64_t>();
      if (entry < 0 || entry > 104)
        reader.fail(value, "\"" + name +
                               "\" is no authorization entry (program_0 to program_99, clear, purge, delete, "
                               "reprint, system_manager)");
      else if (!value.is_integer() || !number || *number < 0 || *number > 65535)
        reader.fail(value, "an authorization number is 0 (none) to 65535");
      else
        out.authorization[static_cast<size_t>(entry)] = static_cast<uint16_t>(*number);
    }
  }
  return read_company_data(reader, root, dictionary, out.data);
}

// The first stage that fails ends the run with nullopt. The order matters: company, forms and
// layouts are checked against the dictionary, and forms and layouts also need the installation's
// module. `error` must be empty on entry, because the two folder stages take any text in it as a
// failure.
std::optional<KitSources> compile_sources(const std::filesystem::path& directory, std::string& error) {
  namespace n = source_names;
  KitSources kit;
  kit.directory = directory;
  auto load = [&](const char* name) { return Source::load(directory / name, error); };

  std::optional<Source> installation = load(n::kInstallation);
  if (!installation) return std::nullopt;
  std::optional<InstallationSource> paths = read_installation(*installation, error);
  if (!paths) return std::nullopt;
  kit.installation = *paths;

  std::optional<Source> messages = load(n::kMessages);
  // A failed load skips the compile, so the one check below covers both steps; each was handed
  // `error` to report in.
  std::optional<FileImage> message_file = messages ? compile_messages(*messages, error) : std::nullopt;
  if (!message_file) return std::nullopt;
  kit.messages = *message_file;

  for (auto [name, out] :
       {std::pair{n::kSystemHelp, &kit.system_help}, std::pair{n::kModuleHelp, &kit.module_help},
        std::pair{n::kMainHelp, &kit.main_help}}) {
    std::optional<Source> help = load(name);
    std::optional<FileImage> help_file = help ? compile_help(*help, error) : std::nullopt;
    if (!help_file) return std::nullopt;
    *out = *help_file;
  }

  std::optional<Source> stations = load(n::kStations);
  std::optional<StationSource> station_source = stations ? read_stations(*stations, error) : std::nullopt;
  if (!station_source) return std::nullopt;
  kit.stations = *station_source;

  std::optional<Source> dictionary = load(n::kDictionary);
  std::optional<Dictionary> dictionary_model =
      dictionary ? read_dictionary(*dictionary, error) : std::nullopt;
  if (!dictionary_model) return std::nullopt;
  kit.dictionary = *dictionary_model;

  std::optional<Source> company = load(n::kCompany);
  if (!company) return std::nullopt;
  Reader company_reader(*company);
  // No further keys are passed, so a top-level key beyond the four known ones is refused here. The
  // reader keeps its own error, which has to be copied out.
  if (!read_company_defaults(company_reader, kit.dictionary, kit.company)) {
    error = company_reader.error();
    return std::nullopt;
  }

  std::vector<Source> forms = load_folder(directory / n::kForms, error);
  if (!error.empty()) return std::nullopt;
  std::optional<FileImage> formats =
      compile_screen_formats(pointers(forms), kit.dictionary, kit.installation.module, error);
  if (!formats) return std::nullopt;
  kit.screen_formats = *formats;

  std::vector<Source> layouts = load_folder(directory / n::kLayouts, error);
  if (!error.empty()) return std::nullopt;
  std::optional<FileImage> layout_file =
      compile_print_layouts(pointers(layouts), kit.dictionary, kit.installation.module, error);
  if (!layout_file) return std::nullopt;
  kit.print_layouts = *layout_file;
  return kit;
}

}  // namespace kit
