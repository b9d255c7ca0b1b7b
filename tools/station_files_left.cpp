// The station files left in the work directory (see station_files_left.h).
#include "tools/station_files_left.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sort/work_directory.h"
#include "storage/undo_recovery.h"

namespace tools {
namespace {

// Recognises files left behind by stations from their names alone and reports each with its
// console number. check_station_files finds the work directory, lists and sorts its names, and
// gives each to report_station_file, which compares an upper-case copy made here with the known
// patterns. check_journals works apart from that and turns the findings of find_journals into
// problems. All results go into the caller's report, and both checks return quietly when there is
// no work directory.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool two_digits(const std::string& text, size_t at) {
  return at + 2 <= text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
         std::isdigit(static_cast<unsigned char>(text[at + 1]));
}

}  // namespace

// The exact length is tested before the parts, so longer names with the same beginning do not
// match. With module ZPAY, "zpay07wk.dat" has 4 + 8 characters, digits 07 at 4 and "WK.DAT" at 6;
// the K at position 7 tells it from a W2 summary. The report shows the name as given, not the
// upper-case copy.
bool report_station_file(const std::string& name, const std::string& module, storage::CheckReport& report) {
  const std::string file = upper(name);
  const std::string code = upper(module);
  std::string console, what;
  if (file.size() == code.size() + 8 && file.compare(0, code.size(), code) == 0 &&
      two_digits(file, code.size()) &&
      (file.compare(code.size() + 2, 6, "WK.DAT") == 0 || file.compare(code.size() + 2, 6, "W2.DAT") == 0)) {
    console = file.substr(code.size(), 2);
    what =
        file[code.size() + 3] == 'K'
            ? "the audit work file of console " + console +
                  ", left by an audit or its sort that did not finish (the audit prints it when console " +
                  console + " starts it again)"
            : "the work-order summary file of console " + console + ", left by an audit that did not finish";
  } else if (file.size() == 10 && file.compare(0, 4, "WORK") == 0 && two_digits(file, 4) &&
             file.compare(6, 4, ".DAT") == 0) {
    console = file.substr(4, 2);
    what = "the sort job of console " + console + ", left by a sort that did not finish";
  } else if (file.size() == 11 && file.compare(0, 4, "SORT") == 0 && file[4] >= '0' && file[4] <= '2' &&
             two_digits(file, 5) && file.compare(7, 4, ".DAT") == 0) {
    // In "SORT107.DAT" the 1 is the file's own digit, and the console is 07.
    console = file.substr(5, 2);
    what = "a temporary file of the sort of console " + console + ", left by a sort that did not finish";
  } else {
    return false;
  }
  report.problem(name, "console " + console, what);
  return true;
}

void check_station_files(const char* module, const char* company, storage::CheckReport& report) {
  const sort::WorkDirectory directory = sort::find_work_directory(module, company, false);
  if (directory.failed != sort::WorkDirectoryStep::Found) return;  // the dictionary's own check says why
  // An empty prefix means the current directory, which the iterator needs spelled as a path.
  const std::filesystem::path place =
      directory.prefix.empty() ? std::filesystem::path(".") : std::filesystem::path(directory.prefix);
  std::error_code error;
  std::filesystem::directory_iterator entries(place, error);
  if (error) {
    report.unreadable(directory.prefix, "the work directory cannot be listed");
    return;
  }
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) report_station_file(name, module, report);
}

void check_journals(const char* module, const char* company, storage::CheckReport& report) {
  const sort::WorkDirectory directory = sort::find_work_directory(module, company, false);
  if (directory.failed != sort::WorkDirectoryStep::Found) return;
  for (const storage::JournalFinding& journal : storage::find_journals(directory.prefix, module)) {
    // This test comes first, so a running station's journal is passed over even when it holds a
    // pending change.
    if (journal.live) continue;
    if (journal.pending) {
      report.problem(journal.name, "console " + std::to_string(journal.console),
                     "an unfinished change of a station that is not running (the next start, or --repair, "
                     "rolls it back)");
    } else if (journal.foreign) {
      report.problem(journal.name, "console " + std::to_string(journal.console), "not an undo journal");
    }
  }
}

}  // namespace tools
