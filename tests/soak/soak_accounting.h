// What the soak's stations posted, by their own logs, against what the posting files
// hold: a census of the files taken before the stations start and again afterwards,
// and the difference between the two accounted for line by line.
// - Vacation lines (pay code 7, one hour) of Post Payroll: for each employee, the lines
//   the files gained are exactly the lines the logs name (nothing lost, nothing twice).
// - Autopost headers ("    AUTO", the source Post Payroll gives a new posting too, so
//   only of the employees Post Payroll leaves alone): at most one per posting date,
//   and a header the files gained lies in the range and on the date of a logged run
//   (an employee another station held at that moment is skipped, so a logged range
//   need not have every header).
// - Deduction lines: no header gained a second line of one deduction, department and
//   union.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace soak {

struct LoggedPostings {
  std::map<std::string, int> vacations;             // employee number -> lines
  std::set<std::pair<int32_t, int>> autopost_runs;  // (posting date, first employee)
  int audits = 0;
};
// Reads the stations' logs (see soak_workloads.cpp for their lines).
LoggedPostings read_logs(const std::vector<std::filesystem::path>& logs);

struct PostingCensus {
  std::map<std::string, int> vacations;                             // employee -> vacation lines
  std::map<std::pair<std::string, int32_t>, int> autopost_headers;  // (employee, date) -> headers
  int duplicate_deductions = 0;
  std::string error;  // the files could not be read
};
PostingCensus take_census(const std::filesystem::path& installation);

// Every difference the logs do not account for, one line each; empty when all is.
std::vector<std::string> account(const PostingCensus& before, const PostingCensus& after,
                                 const LoggedPostings& logs);

// The employees an autopost round covers from its first one, and the employees of the
// Post Payroll rounds (910001 to 910006), whom no autopost range reaches.
constexpr int kAutopostRangeSize = 9;
constexpr int kFirstPostPayrollEmployee = 910001;
constexpr int kPostPayrollEmployees = 6;

}  // namespace soak
