// Path table, application table and company file (see installation_tables.h).
#include "kit/installation_tables.h"

#include <algorithm>
#include <set>

#include "dialogs/application_table.h"
#include "dialogs/company_file.h"
#include "files/file_names.h"
#include "kit/bytes.h"

namespace kit {

// Turns the installation source into checked settings and builds the images of the small tables
// from them. read_installation collects the path codes and program numbers; its ranges are what
// lets company_file use a program number as a byte index and store a path code in one byte. The
// path table numbers its records by path code, while the application table has a single record
// after its header. Of the three builders only path_table can fail, when a prefix is too long.
std::optional<InstallationSource> read_installation(const Source& source, std::string& error) {
  Reader reader(source);
  const toml::table& root = source.root();
  reader.allow_keys(root, {"module", "path", "programs"});
  InstallationSource installation;
  installation.module = reader.text_or(root, "module", 4, "ZPAY");
  if (installation.module.size() != 4) reader.fail(root, "the module code has four letters");
  std::set<int> codes;
  for (const toml::table* t : reader.tables(root, "path")) {
    reader.allow_keys(*t, {"code", "directory", "programs", "data"});
    InstallationSource::PathDef path;
    std::optional<int64_t> code = reader.integer(*t, "code", 1, 255);
    path.programs = reader.flag_or(*t, "programs", false);
    path.directory = reader.text_or(*t, "directory", 40, "");
    bool data = reader.flag_or(*t, "data", false);
    if (!code) break;
    path.code = static_cast<int>(*code);
    if (!codes.insert(path.code).second)
      reader.fail(*t, "path code " + std::to_string(path.code) + " is defined twice");
    // Equal values are the two wrong cases: programs = true together with a directory, and
    // programs = false without one.
    if (path.programs == !path.directory.empty())
      reader.fail(*t, "a path names either a \"directory\" below the installation or the programs");
    if (data) installation.data_path = path.code;
    installation.paths.push_back(path);
  }
  if (const toml::table* programs = reader.subtable(root, "programs")) {
    reader.allow_keys(*programs, {"available", "path"});
    // The default 0 lies outside the range of path codes, so a missing "path" is caught by the
    // check against codes below.
    installation.program_path = static_cast<int>(reader.integer_or(*programs, "path", 1, 255, 0));
    if (const toml::array* list =
            programs->get("available") ? programs->get("available")->as_array() : nullptr) {
      for (const toml::node& n : *list) {
        std::optional<int64_t> number = n.value<int64_t>();
        // value<int64_t>() also converts other types, such as a whole floating-point number, so
        // the node's own type is tested as well.
        if (!n.is_integer() || !number || *number < 0 || *number > 99)
          reader.fail(n, "a program number is 0 to 99");
        else
          installation.programs.push_back(static_cast<int>(*number));
      }
    }
    if (!codes.count(installation.program_path))
      reader.fail(*programs, "the programs' path code is not among the paths");
  }
  // Path codes start at 1, so 0 still means that none was marked. It is asked only when all went
  // well so far.
  if (reader.ok() && installation.data_path == 0) reader.fail(root, "no path is marked data = true");
  if (!reader.ok()) {
    error = reader.error();
    return std::nullopt;
  }
  return installation;
}

std::optional<FileImage> path_table(const PathPrefixes& prefixes, std::string& error) {
  // The map is sorted, so its last key is the highest code. Codes 1 to 3 give four records, with
  // record 0 as the header.
  int highest = prefixes.empty() ? 0 : prefixes.rbegin()->first;
  FileImage image(files::kPathRecordSize, highest + 1);
  for (const auto& [code, prefix] : prefixes) {
    // The last byte of a record is kept for the terminating zero.
    if (prefix.size() > static_cast<size_t>(files::kPathRecordSize - 1)) {
      error = "the directory \"" + prefix + "\" of path code " + std::to_string(code) + " has " +
              std::to_string(prefix.size()) + " characters; the path table holds " +
              std::to_string(files::kPathRecordSize - 1) + ": choose a shorter installation directory";
      return std::nullopt;
    }
    put_zstring(image.record(code), files::kPathRecordSize, prefix);
  }
  image.set_full_header(highest);
  return image;
}

FileImage application_table(const std::string& module,
                            const std::array<std::string, 32>& company_of_console) {
  namespace a = dialogs::application_table;
  // Record 0 is the header and record 1 the module's entry.
  FileImage image(a::kRecordSize, 2);
  uint8_t* r = image.record(1);
  put_zstring(r + a::kModuleCode, a::kModuleCodeSize, module);
  // The position in the array is the console number.
  for (size_t c = 0; c < company_of_console.size(); ++c)
    put_zstring(r + a::company_code_offset(static_cast<int16_t>(c)), a::kCompanyCodeSize,
                company_of_console[c]);
  image.set_full_header(1);
  return image;
}

FileImage company_file(const CompanyHeader& company, const InstallationSource& installation) {
  namespace c = dialogs::company_file;
  FileImage image(c::kRecordSize, 3);
  uint8_t* header = image.record(c::kHeaderRecord);
  put_zstring(header + c::kCompanyCode, c::kCompanyCodeSize, company.code);
  // The room for a text is the distance to the next field, or to the end of the record for the
  // title.
  put_zstring(header + c::kCompanyName, c::kHeaderTitle - c::kCompanyName, company.name);
  put_zstring(header + c::kHeaderTitle, c::kRecordSize - c::kHeaderTitle, company.title);
  uint8_t* paths = image.record(c::kPathNumbersRecord);
  // The byte at the program's number holds its path code: with code 3, program 10 sets byte 10 to
  // 3.
  for (int program : installation.programs) paths[program] = static_cast<uint8_t>(installation.program_path);
  uint8_t* authorization = image.record(c::kAuthorizationRecord);
  // Entries are two-byte numbers, high byte first, in the order of the array.
  for (size_t k = 0; k < company.authorization.size(); ++k)
    put_be16(authorization + c::authorization_offset(static_cast<int>(k)), company.authorization[k]);
  return image;
}

}  // namespace kit
