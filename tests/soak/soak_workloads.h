// What the soak's stations do, one round at a time, each round from the main menu back
// to it:
// - station setup: a new date of the day (and the preset, name and printers as shown)
//   written under the exclusive hold of the configuration file, logged as
//   "date <console> MM/DD/YY" once the main menu is back (the record is written then);
// - one of the module's programs, each a workload of its own: the payroll menu, the
//   program chosen by its number, the round of its driver below, and back; a program
//   that is not built says so and the station goes back.
// A program's driver is the round that works its screens (autopost over an employee
// range, a pay line of Post Payroll, an audit with its sort) and logs what it posted.
// A program that is built but has no driver here fails the soak, so that no program
// is left out of it silently.
#pragma once

#include <string>
#include <vector>

#include "tests/soak/soak_station.h"

namespace soak {

struct Workload {
  const char* name;
  // One round: "" when the station is back at the main menu, else what went wrong.
  std::string (*round)(Station& station);
};

// Every workload of the soak.
const std::vector<Workload>& workloads();

// The moments of the rounds a kill can be aimed at (Station::aim_kill): an autopost
// run posting its range (from the confirmation to the end of the run), a pay line of
// Post Payroll being posted (from its last answer to the next line), the sort of an
// audit (while its status line shows) and an audit printing its report file.
inline constexpr const char* kAutopostPosting = "autopost posting";
inline constexpr const char* kPayLinePosting = "pay line posting";
inline constexpr const char* kSort = "sort";
inline constexpr const char* kAuditPrinting = "audit printing";
// What a round returns when its program was killed at a kill point.
inline constexpr const char* kKilledAtKillPoint = "killed at a kill point";
// A workload whose rounds pass the moment (of the audits, either).
const Workload& workload_through(const std::string& moment, std::mt19937& random);

// A program of the payroll menu and the round that drives it once it is built
// (nullptr while the soak has none).
struct PayrollProgram {
  const char* number;  // as typed at the payroll menu
  const char* name;    // "ZPAY13"
  std::string (*round)(Station& station);
};
const std::vector<PayrollProgram>& payroll_programs();

// The date of the day a station set, from its "date" log lines (the last one), and
// the digits of a station record's date (month, day, year), for the check afterwards.
std::string last_logged_date(const std::string& log_text);
std::string date_digits(const std::string& date_text);

}  // namespace soak
