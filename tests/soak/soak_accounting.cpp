// The soak's accounting (see soak_accounting.h).
#include "tests/soak/soak_accounting.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "payroll/payroll_fields.h"
#include "tests/e2e/posting_files.h"
#include "values/calendar.h"

namespace soak {
namespace {

// Turns the stations' logs and the posting files into counts of the same things and lists where
// they disagree. One function adds up what the logs say, another takes a census of the files, and
// the last subtracts an earlier census from a later one and sets the gain against the logs. They
// share no state and meet only in the employee number, which is compared as text, so a log must
// write it exactly as the files list it.
constexpr int16_t kVacationCode = 7;

}  // namespace

LoggedPostings read_logs(const std::vector<std::filesystem::path>& logs) {
  LoggedPostings out;
  for (const std::filesystem::path& path : logs) {
    // A log that cannot be opened yields no lines, so its station counts as having logged nothing.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind, console, what, from;
      if (!(words >> kind >> console >> what)) continue;
      if (kind == "vacation") ++out.vacations[what];
      // The third word is a date here, not an employee: "autopost 2 12.04.26 1005" is stored as
      // the day number of that date with 1005. Being a set, it keeps a repeated run once.
      if (kind == "autopost" && words >> from)
        out.autopost_runs.insert({values::date_to_days(what.c_str()), std::atoi(from.c_str())});
      if (kind == "audit") ++out.audits;
    }
  }
  return out;
}

PostingCensus take_census(const std::filesystem::path& installation) {
  PostingCensus census;
  e2e::PostingFiles files(installation);
  if (!files.ok()) {
    census.error = "the posting files cannot be opened";
    return census;
  }
  for (const auto& [number, status] : files.employees()) {
    for (const e2e::HeaderSeen& header : files.headers(number)) {
      for (const e2e::LineSeen& line : header.pay)
        if (line.code == kVacationCode && line.hours == 1.0) ++census.vacations[number];
      const int employee = std::atoi(number.c_str());
      const bool post_payroll = employee >= kFirstPostPayrollEmployee &&
                                employee < kFirstPostPayrollEmployee + kPostPayrollEmployees;
      if (header.source == payroll::kAutomaticSource && !post_payroll)
        ++census.autopost_headers[{number, header.date}];
      // The set starts anew for each header, so the same deduction in two headers is no duplicate.
      // Three equal lines in one header count as two.
      std::set<std::tuple<int16_t, std::string, int>> deductions;
      for (const e2e::LineSeen& line : header.deductions)
        if (!deductions.insert({line.code, line.department, line.union_number}).second)
          ++census.duplicate_deductions;
    }
  }
  return census;
}

std::vector<std::string> account(const PostingCensus& before, const PostingCensus& after,
                                 const LoggedPostings& logs) {
  std::vector<std::string> out;
  // A census that failed is reported, and the comparison still runs on its empty counts, so
  // further differences may merely follow from it.
  if (!before.error.empty()) out.push_back("before: " + before.error);
  if (!after.error.empty()) out.push_back("after: " + after.error);
  // Employees are gathered from the later census and the logs together: one whose logged lines
  // never reached the files may be known only to the logs.
  std::set<std::string> employees;
  for (const auto& [number, count] : after.vacations) employees.insert(number);
  for (const auto& [number, count] : logs.vacations) employees.insert(number);
  const auto count_of = [](const std::map<std::string, int>& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
  };
  for (const std::string& number : employees) {
    // With 5 lines before, 8 after and 2 logged, the gain of 3 does not match and is reported.
    const int gained = count_of(after.vacations, number) - count_of(before.vacations, number);
    const int logged = count_of(logs.vacations, number);
    if (gained != logged)
      out.push_back("employee " + number + ": " + std::to_string(gained) + " vacation lines posted, " +
                    std::to_string(logged) + " logged");
  }
  for (const auto& [key, count] : after.autopost_headers) {
    const auto& [number, date] = key;
    const std::string what = "employee " + number + " on " + values::days_to_date(date);
    if (count > 1) out.push_back(what + ": " + std::to_string(count) + " autopost headers");
    const auto was = before.autopost_headers.find(key);
    // A header that was there before the stations started needs no logged run.
    if (was != before.autopost_headers.end() && was->second >= count) continue;
    const int employee = std::atoi(number.c_str());
    bool covered = false;
    // A run from 1005 covers 1005 to 1013; 1014 is outside it.
    for (const auto& [run_date, from] : logs.autopost_runs)
      covered = covered || (run_date == date && employee >= from && employee < from + kAutopostRangeSize);
    if (!covered) out.push_back(what + ": an autopost header no logged run accounts for");
  }
  // Only growth is reported, so duplicates already in the files are not blamed on the stations.
  if (after.duplicate_deductions > before.duplicate_deductions)
    out.push_back(std::to_string(after.duplicate_deductions - before.duplicate_deductions) +
                  " deduction lines posted twice in a header");
  return out;
}

}  // namespace soak
