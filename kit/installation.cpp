// Writing installations (see installation.h).
#include "kit/installation.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "dialogs/station_config.h"
#include "files/file_names.h"
#include "kit/bytes.h"
#include "platform/printer_settings.h"

namespace kit {
namespace fs = std::filesystem;

namespace {

// Creates installations on disk and changes existing ones. install assembles a whole tree in a
// hidden directory beside the target and renames it into place last. add_company and write_station
// work on a tree that exists: they write under temporary names first, then rename. The path table
// in the user folder links the calls, since install writes it and add_company and
// environment_lines look directories up in it. The functions that do this work return an empty
// string on success and a message otherwise, so each step runs only while the message so far is
// empty.
constexpr const char* kNewSuffix = ".zpaykit-new";

std::string file_name(const std::string& pattern_module, const char* suffix) {
  return pattern_module + suffix;
}

// Module "ZPAY", company "01" and kind "DS" give "ZPAY01DS.DAT".
std::string company_file_name(const std::string& module, const std::string& company, const char* kind) {
  return module + company + kind + ".DAT";
}

// The kit's own note of the programs' directory in the user folder.
constexpr const char* kProgramsNote = "APROGS.DIR";

std::vector<uint8_t> bytes_of(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Builds the prefixes of the path table for an installation at `root`.
PathPrefixes prefixes_for(const InstallationSource& installation, const fs::path& root,
                          const fs::path& programs) {
  PathPrefixes prefixes;
  for (const auto& path : installation.paths) {
    if (!path.programs) {
      // Only the path's text is worked on here, so root need not exist yet; install relies on this
      // to test the final prefixes before it creates anything.
      prefixes[path.code] = directory_prefix(root / path.directory);
      continue;
    }
    // A programs' directory too long for the path table is left empty: the programs
    // are then found where APROGS (which `env` prints) names them.
    std::string prefix = directory_prefix(programs);
    // One byte of the record is kept for the terminating zero. With 52-byte records a prefix of 51
    // characters is stored and one of 52 becomes empty, which then passes the length check in
    // path_table.
    prefixes[path.code] =
        prefix.size() > static_cast<size_t>(files::kPathRecordSize - 1) ? std::string() : prefix;
  }
  return prefixes;
}

std::string write_path_table(const InstallationSource& installation, const fs::path& root,
                             const fs::path& programs, const fs::path& file) {
  std::string error;
  // Either the table cannot be made and path_table's message is returned, or the result of writing
  // it is.
  std::optional<FileImage> table = path_table(prefixes_for(installation, root, programs), error);
  return table ? table->write(file) : error;
}

// An empty file is read without an error, so callers must compare the size of bytes with the
// record they want before they index into it.
std::string read_file(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path.string() + ": cannot be read (is this an installation made by zpaykit?)";
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return "";
}

// Writes the company's own files (company file, dictionary, data files) below root.
std::string write_company(const KitSources& kit, const CompanySetup& company, const fs::path& user,
                          const fs::path& data, const char* suffix) {
  const std::string& module = kit.installation.module;
  CompanyHeader header{company.code, company.name, company.defaults.title, company.defaults.authorization};
  // The suffix goes on the two files in the user folder only. The data files get their final
  // names, so a caller that must not touch live data passes a temporary directory as data.
  std::string failed = company_file(header, kit.installation)
                           .write(user / (company_file_name(module, company.code, "DS") + suffix));
  if (failed.empty())
    failed = dictionary_file(kit.dictionary)
                 .write(user / (company_file_name(module, company.code, "FR") + suffix));
  if (failed.empty())
    failed = lay_out_data_files(kit.dictionary, company.defaults.data, module, company.code, data);
  return failed;
}

// The application table has room for 32 consoles; filling them all with one code makes that
// company the current one everywhere.
std::array<std::string, 32> every_console(const std::string& code) {
  std::array<std::string, 32> codes;
  codes.fill(code);
  return codes;
}

}  // namespace

// With "/srv" as current directory, "a/../inst" becomes "/srv/inst/". The separator is added only
// when missing, so "/" stays "/" and is not doubled.
std::string directory_prefix(const fs::path& folder) {
  std::string prefix = fs::absolute(folder).lexically_normal().string();
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return prefix;
}

std::string install(const KitSources& kit, const fs::path& directory, const fs::path& programs,
                    const CompanySetup& company, const CompanyFiller& fill) {
  // A name given as "/srv/inst/" keeps its last separator when normalized and then has an empty
  // filename. Taking the parent path gives "/srv/inst", so that filename() and parent_path() below
  // yield "inst" and "/srv".
  fs::path root = fs::absolute(directory).lexically_normal();
  if (root.filename().empty()) root = root.parent_path();
  std::error_code ec;
  if (fs::exists(root, ec)) return root.string() + " already exists; the kit makes new installations only";
  // Only the last directory of the path is created; its parent must be there already, because the
  // build directory is placed in it too.
  if (!fs::is_directory(root.parent_path(), ec)) return root.parent_path().string() + " is no directory";
  // The final prefixes must fit the path table before anything is written.
  std::string error;
  // The table itself is thrown away; only the length check matters here. It uses the final root,
  // not the build directory.
  if (!path_table(prefixes_for(kit.installation, root, programs), error)) return error;

  // Being in the same parent as root lets one rename finish the work. The name is 9 characters
  // longer than the final one ("inst" becomes ".inst.zpaykit"), which counts against the path
  // table when a filler is given, since the table then names this directory for a while.
  fs::path building = root.parent_path() / ("." + root.filename().string() + ".zpaykit");
  // Clears what an interrupted run may have left, so that the folders below are really new.
  fs::remove_all(building, ec);
  // Drops the whole build and passes the message through, which lets every later failure be
  // written as one return.
  auto fail = [&](const std::string& what) {
    fs::remove_all(building, ec);
    return what;
  };
  fs::path files = building / kFilesFolder, user = building / kUserFolder;
  fs::path data;
  for (const fs::path& folder : {files, user})
    if (!fs::create_directories(folder, ec))
      return fail(folder.string() + ": cannot be created: " + ec.message());
  for (const auto& path : kit.installation.paths) {
    if (path.programs) continue;
    fs::path folder = building / path.directory;
    // A false result without an error code means that the folder is already there, as when two
    // path codes share a directory, and is accepted. The loop above is stricter because its
    // folders must be new.
    if (!fs::create_directories(folder, ec) && ec)
      return fail(folder.string() + ": cannot be created: " + ec.message());
    // Remembers the data directory inside the build, not its final place, since the company's
    // files are written before the rename.
    if (path.code == kit.installation.data_path) data = folder;
  }
  const std::string& module = kit.installation.module;
  const std::pair<const FileImage*, fs::path> outputs[] = {
      {&kit.messages, files / "UTMESSAG.DAT"},
      {&kit.system_help, files / "UTILHELP.DAT"},
      {&kit.module_help, files / file_name(module, "HELP.DAT")},
      {&kit.main_help, files / file_name(kMainProgramModule, "HELP.DAT")},
      {&kit.screen_formats, files / file_name(module, "SCFM.DAT")},
      {&kit.print_layouts, files / file_name(module, "00PL.DAT")},
  };
  // Stops at the first image that cannot be written.
  for (const auto& [image, path] : outputs)
    if (std::string failed = image->write(path); !failed.empty()) return fail(failed);
  if (std::string failed = preset_file(kit.stations).write(files / "UTPRESET.DAT"); !failed.empty())
    return fail(failed);
  std::string failed = configuration_file(kit.stations).write(user / "UTCONFIG.DAT");
  if (failed.empty())
    failed = application_table(module, every_console(company.code)).write(user / "UTAPPLTB.DAT");
  // While the company is filled the path table names the directories being built.
  if (failed.empty())
    failed = write_path_table(kit.installation, fill ? building : root, programs, user / "UTPATHTB.DAT");
  // No suffix is needed: the whole tree is still under a temporary name.
  if (failed.empty()) failed = write_company(kit, company, user, data, "");
  // The filler runs after the path table and the company's files exist, because it finds the data
  // through them.
  if (failed.empty() && fill) failed = fill(building);
  // Puts the final directories into the table again after the filler is done. Without a filler the
  // table was written with them at once.
  if (failed.empty() && fill)
    failed = write_path_table(kit.installation, root, programs, user / "UTPATHTB.DAT");
  // The programs' directory for `env`, also when it is too long for the path table.
  if (failed.empty()) failed = write_bytes(user / kProgramsNote, bytes_of(directory_prefix(programs)));
  // The station printers, none set yet (zpaykit station --printer sets them).
  if (failed.empty()) failed = write_bytes(user / platform::printer_settings::kFileName, {});
  if (!failed.empty()) return fail(failed);
  // Until this rename nothing exists under the final name, so a failure before it costs only the
  // build directory.
  fs::rename(building, root, ec);
  if (ec) return fail(root.string() + ": cannot be put in place: " + ec.message());
  return "";
}

std::string add_company(const KitSources& kit, const fs::path& directory, const CompanySetup& company) {
  fs::path root = fs::absolute(directory).lexically_normal();
  fs::path user = root / kUserFolder;
  const std::string& module = kit.installation.module;
  std::vector<uint8_t> paths;
  // The data directory comes from the installation's own path table and not from the kit's
  // sources.
  if (std::string failed = read_file(user / "UTPATHTB.DAT", paths); !failed.empty()) return failed;
  int code = kit.installation.data_path;
  // Records are numbered by path code and record 0 is the header, so code 1 needs two records: 104
  // bytes when a record has 52.
  if (paths.size() < static_cast<size_t>(files::kPathRecordSize) * static_cast<size_t>(code + 1))
    return (user / "UTPATHTB.DAT").string() + ": has no directory for path code " + std::to_string(code);
  fs::path data(
      std::string(get_zstring(paths.data() + files::kPathRecordSize * code, files::kPathRecordSize)));
  std::error_code ec;
  // The company file stands for the company: if it is there, the call ends before anything is
  // written.
  if (fs::exists(user / company_file_name(module, company.code, "DS"), ec))
    return "company " + company.code + " already exists in " + root.string();
  if (!fs::is_directory(data, ec)) return data.string() + ": the data directory is missing";

  // Lies inside the data directory, so moving the finished files out is a plain rename. For
  // company 02 the name is ".zpaykit-new-02".
  fs::path staging = data / (std::string(kNewSuffix) + "-" + company.code);
  fs::remove_all(staging, ec);
  // The order counts. The renames at the end follow it, so the application table, which switches
  // the consoles to the new company, is replaced after the company file and the dictionary are in
  // place. Index 2 is also used below to write that table.
  std::vector<fs::path> written = {user / (company_file_name(module, company.code, "DS") + kNewSuffix),
                                   user / (company_file_name(module, company.code, "FR") + kNewSuffix),
                                   user / (std::string("UTAPPLTB.DAT") + kNewSuffix)};
  auto fail = [&](const std::string& what) {
    for (const fs::path& p : written) fs::remove(p, ec);
    fs::remove_all(staging, ec);
    return what;
  };
  if (!fs::create_directory(staging, ec))
    return fail(staging.string() + ": cannot be created: " + ec.message());
  // The files for the user folder are kept apart by their suffix, the data files by the staging
  // directory.
  std::string failed = write_company(kit, company, user, staging, kNewSuffix);
  if (failed.empty()) failed = application_table(module, every_console(company.code)).write(written[2]);
  if (!failed.empty()) return fail(failed);
  for (const auto& entry : fs::directory_iterator(staging, ec)) {
    // The files already have their final names in staging; only their directory changes.
    fs::rename(entry.path(), data / entry.path().filename(), ec);
    if (ec) return fail(entry.path().string() + ": cannot be put in place: " + ec.message());
  }
  // remove deletes a directory only when it is empty, which it is once each file has been moved
  // out.
  fs::remove(staging, ec);
  for (const fs::path& p : written) {
    std::string name = p.filename().string();
    // Cuts the 12 characters of the suffix: "ZPAY02DS.DAT.zpaykit-new" becomes "ZPAY02DS.DAT".
    fs::rename(p, p.parent_path() / name.substr(0, name.size() - std::string(kNewSuffix).size()), ec);
    if (ec) return fail(p.string() + ": cannot be put in place: " + ec.message());
  }
  return "";
}

std::string write_station(const KitSources& kit, const fs::path& directory, int console,
                          const std::string& preset_name, const std::string& date) {
  const StationPreset* preset = kit.stations.preset(preset_name);
  // An unknown preset is answered with the keys that exist, before any file is opened.
  if (!preset) {
    std::string names;
    for (const StationPreset& p : kit.stations.presets) names += (names.empty() ? "" : ", ") + p.key;
    return "no station preset \"" + preset_name + "\" (presets: " + names + ")";
  }
  fs::path file = fs::absolute(directory) / kUserFolder / "UTCONFIG.DAT";
  std::vector<uint8_t> bytes;
  if (std::string failed = read_file(file, bytes); !failed.empty()) return failed;
  // Byte offset of the station's record. Console 4 has record 5, so with 810-byte records it
  // starts at byte 4050.
  size_t at =
      static_cast<size_t>(dialogs::configuration_file::station_record_number(static_cast<int16_t>(console))) *
      dialogs::configuration_file::kRecordSize;
  // The whole record must lie inside the file, since the copy below overwrites bytes and never
  // extends the file.
  if (bytes.size() < at + dialogs::configuration_file::kRecordSize)
    return file.string() + ": too short for the station record of console " + std::to_string(console);
  std::vector<uint8_t> record = make_station_record(*preset, date);
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  // The changed copy is written in full beside the original and then renamed over it, so a failed
  // write leaves the old configuration as it was.
  fs::path replacement = file.string() + kNewSuffix;
  if (std::string failed = write_bytes(replacement, bytes); !failed.empty()) return failed;
  std::error_code ec;
  fs::rename(replacement, file, ec);
  if (ec) {
    fs::remove(replacement, ec);
    return file.string() + ": cannot be replaced";
  }
  return "";
}

// lines is set only on success; after a failure it keeps what the caller had in it.
std::string environment_lines(const KitSources& kit, const fs::path& directory, std::string& lines) {
  fs::path root = fs::absolute(directory).lexically_normal();
  std::vector<uint8_t> paths;
  if (std::string failed = read_file(root / kUserFolder / "UTPATHTB.DAT", paths); !failed.empty())
    return failed;
  int code = kit.installation.program_path;
  if (paths.size() < static_cast<size_t>(files::kPathRecordSize) * static_cast<size_t>(code + 1))
    return "the path table of " + root.string() + " has no program directory";
  std::string programs(get_zstring(paths.data() + files::kPathRecordSize * code, files::kPathRecordSize));
  std::ifstream note(root / kUserFolder / kProgramsNote);
  // The note wins over the path table, because the table holds an empty prefix when the programs'
  // directory is too long for it. If the note is missing or its first line is empty, the table's
  // entry stays.
  if (std::string noted; note && std::getline(note, noted) && !noted.empty()) programs = noted;
  // Makes a value fit for a shell line. Text made of the listed characters is left as it is; other
  // text goes into single quotes, where a quote inside must close them, add an escaped quote and
  // open them again: a'b becomes 'a'\''b'.
  auto quoted = [](const std::string& value) {
    if (value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
        std::string::npos)
      return value;
    std::string q = "'";
    for (char c : value) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  // The first two lines follow the directory passed in; only APROGS comes from what the
  // installation has stored.
  lines = "export AUSER=" + quoted(directory_prefix(root / kUserFolder)) + "\n" +
          "export AFILES=" + quoted(directory_prefix(root / kFilesFolder)) + "\n" +
          "export APROGS=" + quoted(programs) + "\n";
  return "";
}

}  // namespace kit
