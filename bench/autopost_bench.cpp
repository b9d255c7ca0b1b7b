// The automatic posting benchmark: on an installation made by `zpaykit demo --employees
// N`, one station posts every employee for one date (pay and deductions, daily lines
// off) through the posting run, timed; then the same record inserts and updates (each
// header inserted and its employee's head and tail updated; each line inserted, the
// line before it in its chain and its header updated) are done with SQLite (WAL,
// autocommit, synchronous=OFF) in the same run, one statement at a time as a station
// does them. Prints both times, their ratio and the employees posted.
//   autopost_bench INSTALLATION [--ours-only] [--date MM.DD.YY]
// --ours-only times our run alone (no read-back, no SQLite): what a count of its system
// calls is taken on.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/sqlite_statement.h"
#include "posting/zpay13/autopost_run.h"
#include "posting/payroll_control.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "values/calendar.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string installation;
  std::string date = "12.18.26";
  bool sqlite = true;
};

// What the run wrote, in the order it wrote it: for each header its employee, for each
// line its header and whether it follows another line of its chain.
struct Written {
  std::vector<int32_t> header_employee;         // by header record - 1
  std::vector<std::pair<int32_t, bool>> lines;  // by line record - 1: header, has a predecessor
  int employees = 0;
};

class Quiet : public posting::RunObserver {};

struct Files {
  int16_t handles[6] = {-1, -1, -1, -1, -1, -1};
  storage::FileListEntry list[7] = {{payroll::file_number::kEmployees, 0, 0, &handles[0]},
                                    {payroll::file_number::kEmployeeNumberIndex, 0, 0, &handles[1]},
                                    {payroll::file_number::kPayCodes, 1, 0, &handles[2]},
                                    {payroll::file_number::kDeductions, 1, 0, &handles[3]},
                                    {payroll::file_number::kHeaders, 0, 0, &handles[4]},
                                    {payroll::file_number::kLines, 0, 0, &handles[5]},
                                    {0, 0, 0, nullptr}};
};

double run_ours(const Options& o, Written& written) {
  const std::string user = o.installation + "/USER/";
  ::setenv("AUSER", user.c_str(), 1);
  static Files f;
  int16_t entries = -1;
  storage::FileListEntry more[] = {{payroll::file_number::kDeductionEntries, 1, 0, &entries},
                                   {0, 0, 0, nullptr}};
  if (storage::open_files("ZPAY", "01", f.list) != 0 || storage::open_files("ZPAY", "01", more) != 0) {
    std::fprintf(stderr, "autopost_bench: the files of %s cannot be opened\n", o.installation.c_str());
    std::exit(2);
  }
  posting::AutopostFiles files;
  files.chains = {f.handles[0], f.handles[4], f.handles[5]};
  files.employee_index = f.handles[1];
  files.pay_codes = f.handles[2];
  files.deductions = f.handles[3];
  files.entries = entries;
  posting::PayrollControl control;
  if (posting::read_payroll_control(files.chains.employees, posting::PostingProgram::automatic, control) !=
          0 ||
      payroll::load_chain_limits(files.chains) != 0) {
    std::exit(2);
  }
  posting::AutopostSelection selection;
  selection.posting_date = values::date_to_days(o.date.c_str());
  selection.what_to_post = 'B';
  posting::AutopostRun run(files, control, selection, selection.posting_date);
  Quiet quiet;
  const auto start = Clock::now();
  const posting::RunSummary summary = run.run(quiet);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (summary.ended_by != posting::EmployeeOutcome::posted) {
    std::fprintf(stderr, "autopost_bench: the run ended early at %s\n", summary.last_employee.c_str());
    std::exit(3);
  }
  written.employees = summary.posted;
  if (!o.sqlite) return seconds;

  // What it wrote, read back for the replay.
  files::FileHeader header;
  payroll::read_counts(files.chains.headers, header);
  for (int32_t r = 1; r <= header.highest; ++r) {
    int32_t number = r;
    storage::record_op(payroll::kData, number, files.chains.headers, 'G');
    written.header_employee.push_back(
        payroll::whole_field(files.chains.headers, payroll::header_field::kEmployee));
  }
  payroll::read_counts(files.chains.lines, header);
  for (int32_t r = 1; r <= header.highest; ++r) {
    int32_t number = r;
    storage::record_op(payroll::kData, number, files.chains.lines, 'G');
    written.lines.push_back({payroll::whole_field(files.chains.lines, payroll::line_field::kHeader),
                             payroll::whole_field(files.chains.lines, payroll::line_field::kPrevious) != 0});
  }
  return seconds;
}

using bench::Statement;

double run_sqlite(const Options& o, const Written& w) {
  const std::string path = o.installation + "/autopost_bench.db";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_exec(
      db,
      "CREATE TABLE employees (id INTEGER PRIMARY KEY, number TEXT, first_header INTEGER, last_header "
      "INTEGER);"
      "CREATE TABLE headers (id INTEGER PRIMARY KEY, employee INTEGER, next INTEGER, previous INTEGER,"
      " first_pay INTEGER, last_pay INTEGER, first_deduction INTEGER, last_deduction INTEGER, number TEXT,"
      " source TEXT, regular REAL, overtime REAL, premium REAL, gross REAL, net REAL, weeks REAL,"
      " work_days REAL, posting_date INTEGER);"
      "CREATE TABLE lines (id INTEGER PRIMARY KEY, header INTEGER, next INTEGER, previous INTEGER,"
      " number TEXT, department TEXT, code INTEGER, hours REAL, rate REAL, rule TEXT, units REAL,"
      " unit_rate REAL, amount1 REAL, amount2 REAL, work_date INTEGER);",
      nullptr, nullptr, nullptr);
  // The employees are there before the run, as in our files.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  {
    Statement add(db,
                  "INSERT INTO employees (id, number, first_header, last_header) VALUES (?, '001001', 0, 0)");
    int64_t highest = 0;
    for (int32_t e : w.header_employee) highest = std::max<int64_t>(highest, e);
    for (int64_t e = 1; e <= highest; ++e) add.bind(1, e).run();
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  Statement add_header(
      db,
      "INSERT INTO headers (id, employee, next, previous, first_pay, last_pay, first_deduction,"
      " last_deduction, number, source, regular, overtime, premium, gross, net, weeks, work_days,"
      " posting_date) VALUES (?, ?, 0, 0, 0, 0, 0, 0, '001001', '    AUTO', 0, 0, 0, 0, 0, 2, 10, 46374)");
  Statement update_employee(db, "UPDATE employees SET first_header = ?, last_header = ? WHERE id = ?");
  Statement add_line(
      db,
      "INSERT INTO lines (id, header, next, previous, number, department, code, hours, rate, rule,"
      " units, unit_rate, amount1, amount2, work_date) VALUES (?, ?, 0, ?, '001001', 'MACH', 1,"
      " 40, 15.5, 'Y', 0, 0, 0, 0, 46374)");
  Statement update_previous(db, "UPDATE lines SET next = ? WHERE id = ?");
  Statement update_header(
      db,
      "UPDATE headers SET first_pay = ?, last_pay = ?, regular = regular + 40, gross = gross + ?,"
      " net = net + ? WHERE id = ?");
  std::vector<int64_t> last_of_header(w.header_employee.size() + 1, 0);
  const auto start = Clock::now();
  size_t line = 0;
  for (size_t h = 0; h < w.header_employee.size(); ++h) {
    const auto header = static_cast<int64_t>(h + 1);
    add_header.bind(1, header).bind(2, int64_t{w.header_employee[h]}).run();
    update_employee.bind(1, header).bind(2, header).bind(3, int64_t{w.header_employee[h]}).run();
    // The lines of this header follow it in the file's order.
    for (; line < w.lines.size() && w.lines[line].first == header; ++line) {
      const auto id = static_cast<int64_t>(line + 1);
      const int64_t previous = w.lines[line].second ? last_of_header[h + 1] : 0;
      add_line.bind(1, id).bind(2, header).bind(3, previous).run();
      if (previous != 0) update_previous.bind(1, id).bind(2, previous).run();
      update_header.bind(1, id).bind(2, id).bind(3, 620.0).bind(4, 620.0).bind(5, header).run();
      last_of_header[h + 1] = id;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_close(db);
  std::remove(path.c_str());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ours-only") {
      o.sqlite = false;
    } else if (a == "--date" && i + 1 < argc) {
      o.date = argv[++i];
    } else if (o.installation.empty() && a[0] != '-') {
      o.installation = a;
    } else {
      std::fprintf(stderr, "usage: autopost_bench INSTALLATION [--ours-only] [--date MM.DD.YY]\n");
      return 2;
    }
  }
  if (o.installation.empty()) {
    std::fprintf(stderr, "usage: autopost_bench INSTALLATION [--ours-only] [--date MM.DD.YY]\n");
    return 2;
  }
  storage::set_messages_off(true);
  Written written;
  const double ours = run_ours(o, written);
  std::printf("autopost: %d employees posted\n", written.employees);
  std::printf("ours:   %8.3f s  (%.1f us per employee)\n", ours, ours * 1e6 / written.employees);
  if (o.sqlite) {
    std::printf("        %zu headers, %zu lines written\n", written.header_employee.size(),
                written.lines.size());
    const double sqlite = run_sqlite(o, written);
    std::printf("sqlite: %8.3f s  (%.1f us per employee)\n", sqlite, sqlite * 1e6 / written.employees);
    std::printf("ratio ours / sqlite: %.2f\n", ours / sqlite);
  }
  return 0;
}
