// The audit benchmark: the cost-center audit of N posting lines (default 100,000) on a
// kit installation in /tmp, as ZPAY10 runs it: the extraction into the station work
// file, SORT00 (the real sort program, run as the dispatcher runs it), and the print
// from the sorted work file to a report file with the kit's 80-column layout. Beside
// it, in the same run, the floor: the same posting lines read once, one at a time,
// through the record file manager; and the peer: the same lines loaded into SQLite
// tables with the indexes a user would make for the report (not timed), and the same
// grouped report, page headings, group, cost-center and report totals on 66-line
// pages, from one query written with printf (timed). Each figure is the best of
// --repeat runs. --report FILE keeps our report there, --peer-report FILE the peer's.
// Standard input is a pipe that never ends, so the page writer's watch of the keyboard
// sees no key whether or not the bench runs at a terminal; the temporary folder goes
// with the process, also when a fatal exit ends it.
//   audit_bench [--lines N] [--repeat R] [--report FILE] [--peer-report FILE]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <variant>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "bench/sqlite_statement.h"
#include "payroll/payroll_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/zpay10/cost_center_audit.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/report_pages.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file.h"
#include "audit/work_file_layout.h"
#include "files/file_service.h"
#include "platform/dos_files.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "kit/company_records_writer.h"
#include "kit/demo_company.h"
#include "kit/installation.h"
#include "kit/kit_sources.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "runtime/arena.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "sort/sort_program.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "values/calendar.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds one installation and one SQLite database from the same records, then repeats three timed
// jobs over them: read_every_line, run_audit and run_peer. run_audit plays two programs in one
// process: the extraction ends by throwing ProgramLeave, run_program then starts the entry defined
// here through the overlay's table, and the data files are opened anew for the print. Locks,
// handles, arena and program context are shared by the whole process, so leave_program_state and
// program_context must run, in that order, before the files are opened. main keeps the best
// figures, prints them and removes the folder.
int16_t sort00_entry() {
  sort::sort_program("ZPAY");
}
// The row of null pointers marks the end of the table.
const shell::ProgramRecord kPrograms[] = {{"SORT00", sort00_entry, "02"}, {nullptr, nullptr, nullptr}};
const shell::ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kPrograms};

struct Options {
  int lines = 100000;
  int repeat = 3;
  std::string report;
  std::string peer_report;
};

// What the peer loads: the lines, their headers, the employees and the departments as
// the installation holds them.
struct PeerData {
  // Each vector is in record order: element 0 is record 1. load_peer counts on this when it joins
  // lines to headers.
  std::vector<kit::FieldMap> employees, departments, headers, lines;
};

// Kept outside main because the exit step that removes the folder is given no path.
fs::path bench_folder;
void remove_bench_folder(const runtime::ExitReport&) {
  // Errors are swallowed, so a second call, after main has already removed the folder, does no
  // harm. An empty path, as before main sets it, removes nothing.
  std::error_code ignored;
  if (!bench_folder.empty()) fs::remove_all(bench_folder, ignored);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A company of the demo's tables with `lines` posting lines for 12.18.26: 20 lines an
// employee (16 pay lines, 4 deduction lines), in the demo's departments.
std::string make_installation(const fs::path& root, int lines, PeerData& peer) {
  std::string error;
  std::optional<kit::KitSources> kit = kit::compile_sources(std::string(ZPAY_SOURCE_DIR) + "/kit/src", error);
  if (!kit) return error;
  std::optional<kit::Source> source = kit::Source::load(kit->directory / kit::source_names::kDemo, error);
  if (!source) return error;
  // 100,000 lines give 5,000 passes of the outer loop; fewer than 20 lines still give one.
  const int employees = std::max(1, lines / 20);
  std::optional<kit::DemoCompany> demo = kit::make_demo_company(*source, *kit, 50, 7, error);
  if (!demo) return error;
  static const char* const departments[] = {"ADMIN", "MACH", "ASSY", "SHIP", "SALES", "CAFE"};
  // The fixed seed gives the same departments, hours and amounts on each run, so figures for the
  // same number of lines can be compared.
  std::mt19937 random(11);
  kit::CompanyRecords& records = demo->records;
  // The demo's own headers and lines are dropped, so the line count is the one asked for; its
  // employees and departments stay.
  records.files[13].clear();
  records.files[14].clear();
  const int64_t posted = values::date_to_days("12.18.26");
  int written = 0;
  for (int e = 0; e < employees && written < lines; ++e) {
    // Wraps round the employees there are, counting records from 1: with 50 of them, e = 49 gives
    // record 50 and e = 50 gives record 1 again. An employee can therefore have several headers.
    const int32_t employee_record = e % static_cast<int>(records.files[1].size()) + 1;
    const std::string number =
        std::get<std::string>(records.files[1][static_cast<size_t>(employee_record - 1)].at(16));
    records.files[13].push_back(
        {{5, int64_t{employee_record}}, {16, number}, {262, std::string("    AUTO")}, {275, posted}});
    // The size after the push is the new header's record number, which each of its lines carries
    // in field 5.
    const auto header = static_cast<int64_t>(records.files[13].size());
    const std::string department = departments[random() % 6];
    for (int k = 0; k < 20 && written < lines; ++k, ++written) {
      // k from 16 to 19 makes deductions with codes 1 to 4 (k - 15). The pay lines before them get
      // codes 1 to 9 by 1 + k % 9, so k = 8 gives 9 and k = 9 starts again at 1.
      const bool deduction = k >= 16;
      kit::FieldMap line = {{5, header},
                            {16, number},
                            {48, department},
                            {49, std::string("3632")},
                            {279, int64_t{deduction ? 1 : 0}},
                            {280, int64_t{deduction ? k - 15 : 1 + k % 9}},
                            {281, std::string(k % 4 == 0 ? "WO-1001" : "")},
                            {282, std::string(k % 4 == 0 ? "A1" : "")},
                            {325, posted}};
      if (deduction) {
        // Amounts run from 10.00 to 59.99 here and from 0.00 to 29.99 in the next field.
        line[291] = 10.0 + static_cast<double>(random() % 5000) / 100;
        line[292] = static_cast<double>(random() % 3000) / 100;
      } else {
        // Hours run from 1.00 to 8.99 and rates from 12.00 to 31.99. The "Y" in field 287 makes
        // the peer multiply the two.
        line[285] = 1.0 + static_cast<double>(random() % 800) / 100;
        line[286] = 12.0 + static_cast<double>(random() % 2000) / 100;
        line[287] = std::string("Y");
      }
      records.files[14].push_back(std::move(line));
    }
  }
  // Taken from the finished records, the same ones that are written to the installation below, so
  // both reports start from equal data.
  peer = PeerData{records.files[1], records.files[11], records.files[13], records.files[14]};
  // The capacities follow the records just made, with ten to spare, since the demo's own sizes
  // were not made for this many.
  demo->setup.defaults.data.capacity[13] = static_cast<int32_t>(records.files[13].size() + 10);
  demo->setup.defaults.data.capacity[14] = lines + 10;
  return kit::install(*kit, root, ZPAY_BIN_DIR, demo->setup, [&](const fs::path& building) {
    return kit::write_company_records(records, kit->dictionary, kit->installation.module, demo->setup.code,
                                      building / kit::kUserFolder);
  });
}

// What leaving a program does to its files, locks and memory.
void leave_program_state() {
  // Locks are released while their files are still open, the tables are cleared once the handles
  // are closed, and the arena is reset last.
  report::release_print_layout();
  files::release_all_locks();
  files::close_all_handles(20);
  files::clear_lock_table();
  files::clear_open_file_table();
  runtime::arena_reset();
}

void program_context() {
  runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  runtime::ProgramContext& context = runtime::program_context();
  runtime::copy_text_to(context.company_code, sizeof context.company_code, "01");
  runtime::copy_text_to(context.release_text, sizeof context.release_text, "02");
}

// The floor: every posting line read once through the record file manager.
double read_every_line(int32_t& read) {
  leave_program_state();
  program_context();
  audit::AuditFiles files;
  if (audit::open_audit_files({payroll::file_number::kLines}, files) != 0) return -1;
  // The clock starts after the file is open, so the figure covers the reads and the lookup of the
  // highest record.
  const auto start = Clock::now();
  const int32_t highest = audit::highest_record(files.lines);
  // Counts the records that were read with status 0, which lets the output show how many lines the
  // floor really read.
  read = 0;
  for (int32_t record = 1; record <= highest; ++record)
    read += audit::read_data_record(files.lines, record) == 0;
  return seconds_since(start);
}

struct AuditTimes {
  // Seconds of the three phases, which total() adds up; opening the data files falls outside them.
  double extraction = 0, sort = 0, print = 0;
  int32_t keys = 0;
  // What the extraction and the print asked of the DOS file layer, per line.
  platform::DosFileCalls calls;
  double total() const { return extraction + sort + print; }
};

AuditTimes run_audit(const fs::path& report) {
  AuditTimes times;
  leave_program_state();
  program_context();
  audit::AuditFiles files;
  // Holds `files` by reference, so the same call opens them again for the print after the sort.
  const auto open_program_files = [&files] {
    return audit::open_audit_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17}, files) == 0;
  };
  if (!open_program_files()) return times;
  audit::CostCenterSelection selection;
  audit::reset_cost_center_selection(selection, audit::kCostCenterAudit, 99, 99);
  audit::CostCenterHeader header;
  header.report_format = 1;
  uint8_t bytes[audit::cost_center_header::kSize];
  audit::encode_cost_center_header(header, bytes);
  // The counters run on for the whole process, so the run's own calls are the difference from this
  // snapshot.
  const platform::DosFileCalls calls_before = platform::dos_file_calls();
  auto start = Clock::now();
  try {
    // The normal way out of this call is the ProgramLeave caught below, which stands for leaving
    // the program for the sort. Nothing after the call inside the try block would run.
    audit::extract_and_sort({audit::cost_center_header::kSize, audit::cost_center_key::kSize, "PZPAY10"},
                            bytes, [&](int16_t handle, int32_t& written) {
                              const int16_t status =
                                  audit::extract_cost_center_keys(selection, files, handle, written);
                              // The count is saved inside the callback because the exception gives
                              // the outer code no return value to take it from.
                              times.keys = written;
                              return status;
                            });
  } catch (const shell::ProgramLeave&) {}
  times.extraction = seconds_since(start);
  start = Clock::now();
  // The extraction has left the name of the next program in the context; the table given to
  // set_executable in main leads from it to the sort.
  shell::run_program(runtime::next_program_name());
  times.sort = seconds_since(start);

  leave_program_state();
  program_context();
  // The handles from the extraction were closed just above, so the old values must not be used
  // again.
  files = audit::AuditFiles{};
  if (!open_program_files()) return times;
  // The print time includes opening the work file, loading the layout and deleting the work file
  // at the end.
  start = Clock::now();
  char name[audit::kWorkFileNameSize] = "";
  audit::work_file_name(name);
  int16_t work = -1;
  if (files::fs_open(name, 0, &work) != 0) return times;
  // Read back from the sorted file over the bytes written before the extraction; its key_count
  // tells WorkKeys how many keys to deliver.
  audit::read_work_header(work, bytes, sizeof bytes);
  const audit::CostCenterHeader sorted = audit::decode_cost_center_header(bytes);
  report::report_choice() = report::ReportChoice{10, 1};
  report::open_print_layout();
  report::OutputDevice file{report::device::kFile};
  runtime::copy_text_to(file.report_file_name, sizeof file.report_file_name, report.c_str());
  // Mode "w" empties the report left by the repetition before, so each print starts with a file of
  // length 0.
  std::fclose(std::fopen(report.c_str(), "w"));
  audit::ReportHeading heading;
  // A fixed date, the same one the peer prints in its headings, keeps the report independent of
  // the day of the run.
  heading.date = values::date_to_days("12.22.26");
  audit::WorkKeys keys(work, sorted.key_count, audit::cost_center_key::kSize);
  report::ReportRun run;
  audit::print_cost_center_audit(sorted, keys, files, heading, false, file, run);
  report::release_output_device(run);
  report::release_print_layout();
  // Closed before the work file is deleted, and deleted so that the next repetition starts without
  // one.
  files::fs_close(work);
  audit::delete_work_file();
  times.print = seconds_since(start);
  const platform::DosFileCalls calls_after = platform::dos_file_calls();
  times.calls = {calls_after.reads - calls_before.reads, calls_after.writes - calls_before.writes,
                 calls_after.lock_tests - calls_before.lock_tests, calls_after.locks - calls_before.locks};
  return times;
}

// ----- the peer: the same report from SQLite ------------------------------------------

std::string text_of(const kit::FieldMap& record, uint16_t field) {
  // A field that is missing or holds a number gives an empty text.
  const auto found = record.find(field);
  return found != record.end() && std::holds_alternative<std::string>(found->second)
             ? std::get<std::string>(found->second)
             : std::string();
}
double number_of(const kit::FieldMap& record, uint16_t field) {
  const auto found = record.find(field);
  // Missing fields count as 0, so the units and clock times that make_installation leaves out are
  // loaded as 0. Whole numbers and reals both come back as double; a text also gives 0.
  if (found == record.end()) return 0.0;
  if (const auto* whole = std::get_if<int64_t>(&found->second)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&found->second)) return *real;
  return 0.0;
}

using bench::Statement;

// The tables and the indexes a user makes for a report grouped by cost center,
// employee and line kind over a range of posting dates.
sqlite3* load_peer(const fs::path& path, const PeerData& data) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // With synchronous off, SQLite doesn't wait for the disk, which shortens a load that is not
  // timed anyway.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
               "CREATE TABLE employees (id INTEGER PRIMARY KEY, number TEXT, name TEXT);"
               "CREATE TABLE departments (id INTEGER PRIMARY KEY, code TEXT, description TEXT);"
               "CREATE TABLE headers (id INTEGER PRIMARY KEY, source TEXT, posted INTEGER);"
               "CREATE TABLE lines (id INTEGER PRIMARY KEY, header INTEGER, employee TEXT, department TEXT,"
               " kind INTEGER, code INTEGER, line_code INTEGER, work_order TEXT, job_code TEXT, time_in REAL,"
               " time_out REAL, hours REAL, rate REAL, rule TEXT, units REAL, unit_rate REAL, amount1 REAL,"
               " amount2 REAL);",
               nullptr, nullptr, nullptr);
  // One transaction holds all the inserts until the COMMIT below; otherwise each row would be a
  // transaction of its own.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  {
    Statement add(db, "INSERT INTO employees (number, name) VALUES (?, ?)");
    for (const kit::FieldMap& e : data.employees) add.bind(1, text_of(e, 16)).bind(2, text_of(e, 17)).run();
  }
  {
    Statement add(db, "INSERT INTO departments (code, description) VALUES (?, ?)");
    for (const kit::FieldMap& d : data.departments)
      add.bind(1, text_of(d, 260)).bind(2, text_of(d, 261)).run();
  }
  {
    // No id is given, so SQLite numbers the rows 1, 2, 3 in the order of insertion. That equals
    // the header's record number, and the join on l.header depends on it.
    Statement add(db, "INSERT INTO headers (source, posted) VALUES (?, ?)");
    for (const kit::FieldMap& h : data.headers)
      add.bind(1, text_of(h, 262)).bind(2, int64_t(number_of(h, 275))).run();
  }
  {
    Statement add(
        db,
        "INSERT INTO lines (header, employee, department, kind, code, line_code, work_order, job_code,"
        " time_in, time_out, hours, rate, rule, units, unit_rate, amount1, amount2)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const kit::FieldMap& l : data.lines) {
      add.bind(1, int64_t(number_of(l, 5))).bind(2, text_of(l, 16)).bind(3, text_of(l, 48));
      add.bind(4, int64_t(number_of(l, 279)))
          .bind(5, int64_t(number_of(l, 280)))
          .bind(6, int64_t(number_of(l, 278)));
      add.bind(7, text_of(l, 281))
          .bind(8, text_of(l, 282))
          .bind(9, number_of(l, 283))
          .bind(10, number_of(l, 284));
      add.bind(11, number_of(l, 285)).bind(12, number_of(l, 286)).bind(13, text_of(l, 287));
      add.bind(14, number_of(l, 288)).bind(15, number_of(l, 289)).bind(16, number_of(l, 291));
      add.bind(17, number_of(l, 292)).run();
    }
  }
  // The indexes are built after the rows are in, once each, and ANALYZE gives the query planner
  // its statistics.
  sqlite3_exec(db,
               "COMMIT;"
               "CREATE INDEX lines_report ON lines(department, employee, kind, code, job_code);"
               "CREATE INDEX employees_number ON employees(number);"
               "CREATE INDEX departments_code ON departments(code);"
               "ANALYZE;",
               nullptr, nullptr, nullptr);
  return db;
}

double round_to(double value, int decimals) {
  // Two decimals or, for any other argument, three: 1.2346 with 3 becomes 1235 / 1000 = 1.235.
  const double scale = decimals == 2 ? 100.0 : 1000.0;
  return std::round(value * scale) / scale;
}

// The grouped report on 66-line pages (6 kept free at the bottom), written with printf.
class PeerReport {
 public:
  // The caller opens and closes the file; the report just writes to it.
  explicit PeerReport(std::FILE* out) : out_(out) {}

  void run(sqlite3* db) {
    // The inner join drops lines without a header, while the left joins keep lines whose
    // department or employee is not found and give them an empty description. The order puts each
    // group's rows together, as the breaks in row() need, and l.id settles ties so that the report
    // comes out the same each time.
    Statement query(
        db,
        "SELECT l.department, coalesce(d.description, ''), l.employee, coalesce(e.name, ''), l.kind,"
        " l.code, l.work_order, l.job_code, l.time_in, l.time_out, l.hours, l.rate, l.rule, l.units,"
        " l.unit_rate, l.amount1, l.amount2, h.source"
        " FROM lines l JOIN headers h ON h.id = l.header"
        " LEFT JOIN departments d ON d.code = l.department"
        " LEFT JOIN employees e ON e.number = l.employee"
        " WHERE h.posted BETWEEN 0 AND ? AND l.code BETWEEN 0 AND 9999"
        " AND l.department <> '' AND l.employee <> ''"
        " ORDER BY l.department, l.employee, l.kind, l.code, l.job_code, l.id");
    query.bind(1, int64_t{values::kLastDayNumber});
    while (sqlite3_step(query.stmt) == SQLITE_ROW) row(query.stmt);
    // A group is closed when the next one begins, so the last needs closing here. The query lets
    // no empty department through, so an empty key_ means there was no row.
    if (!key_.empty()) close_key();
    if (page_ > 0) {
      fit(6);
      put("%s\nReport Totals", rule('=').c_str());
      amounts(report_);
      lines_ += 6;
    }
    end_page();
  }

 private:
  // Used at three levels: group, cost center and report. The two line counts are kept for the
  // group alone and decide which of its totals print.
  struct Totals {
    double hours = 0, line_amount = 0, base = 0, unit_amount = 0, units = 0, amount1 = 0, amount2 = 0;
    int pay_lines = 0, deduction_lines = 0;
  };
  // The 6 lines kept free at the bottom leave 66 - 6 = 60 for printing.
  static constexpr int kPageLength = 66, kAvailable = 60;

  static std::string rule(char c) { return std::string(80, c); }
  // The text belongs to SQLite and is valid until the next step, so row() copies what it must
  // remember into strings.
  static const char* column(const unsigned char* text) { return reinterpret_cast<const char*>(text); }
  static std::string hours_text(double hours) {
    char text[16];
    // The sign goes behind the figure and a blank stands in its place otherwise, so columns stay
    // aligned: -2.5 prints as 2.5000-, right-aligned in 12 characters.
    std::snprintf(text, sizeof text, "%11.4f%c", std::fabs(hours), hours < 0 ? '-' : ' ');
    return text;
  }

  // Writes the lines of a formatted text, each padded to the 80 columns of a line as
  // the page writer writes them to a file.
  __attribute__((format(printf, 2, 3))) void put(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // A text longer than 511 characters is cut here, so a single call must stay within a few lines
    // of 80 columns.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Splits the text in place, putting an end mark where each newline was. The format then both
    // pads and cuts the line to 80 columns.
    for (char* line = text; *line != '\0';) {
      char* end = std::strchr(line, '\n');
      if (end != nullptr) *end = '\0';
      std::fprintf(out_, "%-80.80s\r\n", line);
      if (end == nullptr) break;
      line = end + 1;
    }
  }
  void end_page() {
    for (; lines_ < kPageLength; ++lines_) put("%s", "");
    lines_ = 0;
  }
  void heading() {
    // page_ is 0 until the first heading, so there is no page to finish before it.
    if (page_ > 0) end_page();
    ++page_;
    put("%-8s  01 %-40s                Page %5d\n%-20s  %-8s %-20s\n%s", "12.22.26", "Demo Company", page_,
        "Cost Center Audit", key_.c_str(), description_.c_str(), rule('=').c_str());
    lines_ += 3;
  }
  void fit(int lines) {
    // Must be called before a block is written, with its number of lines, so that the block isn't
    // split. With 59 lines used, one more still fits, but a block of two starts a new page.
    if (kAvailable - lines_ < lines) heading();
  }
  void amounts(const Totals& t) {
    put("   Hours %s   Units %10.3f   Pay Amount %12.2f", hours_text(t.hours).c_str(), t.units,
        t.line_amount);
    put("   Base Amount %12.2f   Unit Amount %12.2f\n   Amount 1 %12.2f   Amount 2 %12.2f", t.base,
        t.unit_amount, t.amount1, t.amount2);
  }
  void end_group() {
    // Voided lines count here too, so a group made up of them still prints its total, at zero. A
    // group without lines prints nothing, so two calls in a row do no harm.
    if (group_.pay_lines > 0) {
      fit(2);
      put("   Pay Total   Base %12.2f             %s           %12.2f", group_.base,
          hours_text(group_.hours).c_str(), group_.line_amount);
      put("   %-20s %-8s  Units %10.3f  Unit Amt %12.2f", "Cost Center", key_.c_str(), group_.units,
          group_.unit_amount);
      lines_ += 2;
    }
    if (group_.deduction_lines > 0) {
      fit(1);
      put("   Deduction Total %-20s %-8s       %12.2f %12.2f", "Cost Center", key_.c_str(), group_.amount1,
          group_.amount2);
      lines_ += 1;
    }
    group_ = Totals{};
  }
  void close_key() {
    // The last group's totals belong above the cost center's, and they print key_, so this must
    // run before key_ changes.
    end_group();
    fit(5);
    put("%s\nTotal %-20s %-8s", rule('-').c_str(), "Cost Center", key_.c_str());
    amounts(key_totals_);
    lines_ += 5;
    key_totals_ = Totals{};
  }
  static void add(Totals& t, double hours, double base, double unit_amount, double units) {
    // Rounding after each addition keeps binary remainders from building up over many lines. The
    // line amount adds both parts before rounding: from zero, 10.004 and 0.004 give 10.01, while
    // base alone gives 10.00 and unit amount 0.00.
    t.hours = round_to(t.hours + hours, 3);
    t.base = round_to(t.base + base, 2);
    t.unit_amount = round_to(t.unit_amount + unit_amount, 2);
    t.line_amount = round_to(t.line_amount + base + unit_amount, 2);
    t.units = round_to(t.units + units, 3);
  }

  void row(sqlite3_stmt* r) {
    const std::string department = column(sqlite3_column_text(r, 0));
    const std::string employee = column(sqlite3_column_text(r, 2));
    // Any kind other than 0 is treated as a deduction, so kind_ takes just the values 0 and 1
    // besides -1.
    const int kind = sqlite3_column_int(r, 4) == 0 ? 0 : 1;
    if (department != key_) {
      // Closed while key_ and description_ still name the old department; if its totals run over
      // to a new page, that heading shows the right one.
      if (!key_.empty()) close_key();
      key_ = department;
      description_ = column(sqlite3_column_text(r, 1));
      heading();
      // Forces the employee line to print again on the new page, even when the same employee goes
      // on in the next department.
      employee_.clear();
    }
    if (employee != employee_) {
      // Prints the totals of the employee before, ahead of the new employee's line.
      end_group();
      fit(2);
      put("%80s\nEmployee %-6s %-30s %-8s %-20s", "", employee.c_str(), column(sqlite3_column_text(r, 3)),
          key_.c_str(), description_.c_str());
      lines_ += 2;
      employee_ = employee;
      // Matches neither kind, so the column headings print again under each employee line.
      kind_ = -1;
    }
    if (kind != kind_) {
      end_group();
      // Asks for two lines but prints one, so the column headings don't stand alone at the foot of
      // a page.
      fit(2);
      put("%s", kind == 0
                    ? "Cd Work Ord Job        Time In     Time Out        Hours      Rate       Amount"
                    : "Cd Work Ord Job    Dept                                   Amount 1     Amount 2");
      lines_ += 1;
      kind_ = kind;
    }
    // A voided line is still printed, but it is left out of the totals at all three levels.
    const bool counted = std::strcmp(column(sqlite3_column_text(r, 17)), "*VOIDED*") != 0;
    const int code = sqlite3_column_int(r, 5);
    const char* work_order = column(sqlite3_column_text(r, 6));
    const char* job = column(sqlite3_column_text(r, 7));
    fit(1);
    if (kind == 1) {
      const double a1 = sqlite3_column_double(r, 15), a2 = sqlite3_column_double(r, 16);
      if (counted) {
        // All three levels take the amounts straight from the line, so no total depends on the
        // rounded sum of another.
        for (Totals* t : {&group_, &key_totals_, &report_}) {
          t->amount1 = round_to(t->amount1 + a1, 2);
          t->amount2 = round_to(t->amount2 + a2, 2);
        }
      }
      put("%02d %-8s %-6s %-8s%28s%12.2f %12.2f", code, work_order, job, department.c_str(), "", a1, a2);
      ++group_.deduction_lines;
    } else {
      const double hours = sqlite3_column_double(r, 10), rate = sqlite3_column_double(r, 11);
      const bool times = std::strcmp(column(sqlite3_column_text(r, 12)), "Y") == 0;
      // With "Y" the rate is per hour, otherwise it is the amount itself: 12.50 with 8 hours gives
      // 100.00 or 12.50.
      const double base = times ? rate * hours : rate;
      const double units = sqlite3_column_double(r, 13);
      const double unit_amount = units * sqlite3_column_double(r, 14);
      if (counted) {
        for (Totals* t : {&group_, &key_totals_, &report_}) add(*t, hours, base, unit_amount, units);
      }
      put("%02d %-8s %-6s %s %s %s %9.4f %12.2f", code, work_order, job,
          hours_text(sqlite3_column_double(r, 8)).c_str(), hours_text(sqlite3_column_double(r, 9)).c_str(),
          hours_text(hours).c_str(), rate, round_to(base + unit_amount, 2));
      ++group_.pay_lines;
    }
    lines_ += 1;
  }

  std::FILE* out_;
  int page_ = 0, lines_ = 0, kind_ = -1;
  std::string key_, description_, employee_;
  Totals group_, key_totals_, report_;
};

double run_peer(sqlite3* db, const fs::path& report) {
  std::FILE* out = std::fopen(report.c_str(), "w");
  // The clock starts with the file open and stops after fclose, so output still held in the
  // stream's buffer is paid for as well.
  const auto start = Clock::now();
  PeerReport(out).run(db);
  std::fclose(out);
  return seconds_since(start);
}

}  // namespace

// An exception out of the bench ends it with the runtime's message, which is what a
// bench run by hand should do.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  Options options;
  // Options come in pairs of name and value. An unknown name is passed over with its value, and a
  // last name without a value is ignored. Text that is not a number reads as 0 and is raised to 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--lines") == 0) options.lines = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--repeat") == 0) options.repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--report") == 0) options.report = argv[i + 1];
    if (std::strcmp(argv[i], "--peer-report") == 0) options.peer_report = argv[i + 1];
  }
  // The process number keeps two benches running at once out of each other's folder.
  const fs::path base = fs::temp_directory_path() / ("zpay-audit-bench-" + std::to_string(getpid()));
  const fs::path root = base / "inst";
  fs::create_directories(base);
  // Set before the exit step is registered, so the step knows what to remove from then on.
  bench_folder = base;
  runtime::register_exit_step(runtime::ExitStage::kShutdown, remove_bench_folder);
  // A pipe whose writing end stays open: the keyboard has no key and no end.
  int keys[2];
  if (pipe(keys) != 0 || dup2(keys[0], 0) < 0) {
    std::fprintf(stderr, "audit_bench: no pipe for standard input\n");
    return 1;
  }
  std::printf("audit_bench: making %d posting lines ...\n", options.lines);
  PeerData peer;
  if (std::string failed = make_installation(root, options.lines, peer); !failed.empty()) {
    std::fprintf(stderr, "audit_bench: %s\n", failed.c_str());
    remove_bench_folder({});
    return 1;
  }
  sqlite3* db = load_peer(base / "peer.db", peer);
  // The records now live in the installation and the database; this copy would take up memory
  // during the timed runs.
  peer = PeerData{};
  setenv("AUSER", (root / "USER/").c_str(), 1);
  setenv("AFILES", (root / "FILES/").c_str(), 1);
  setenv("TERMNO", "7", 1);
  runtime::system_record().initialised = 1;
  runtime::system_record().os_kind = 5;
  runtime::system_record().highest_printer = 5;
  shell::console_init();
  // Needed before the first run_audit, where run_program looks for SORT00.
  shell::set_executable(kOverlay02);
  storage::set_messages_off(true);

  // Starts far above any real time, so the first repetition replaces it.
  double floor = 1e9;
  double sqlite = 1e9;
  AuditTimes best;
  int32_t read = 0;
  // The sort's status lines go to the console: out of the way of the figures.
  std::fflush(stdout);
  const int saved_stdout = dup(1);
  const int null_device = open("/dev/null", O_WRONLY);
  dup2(null_device, 1);
  // The three jobs take turns within each repetition, so a slow spell of the machine doesn't fall
  // on one of them alone.
  for (int r = 0; r < options.repeat; ++r) {
    floor = std::min(floor, read_every_line(read));
    const AuditTimes times = run_audit(base / "AUDIT.TXT");
    // A fresh AuditTimes totals 0, which no run could beat, so the first is taken as it is. The
    // whole run is kept, so its three phases add up to the total shown.
    if (r == 0 || times.total() < best.total()) best = times;
    sqlite = std::min(sqlite, run_peer(db, base / "PEER.TXT"));
  }
  // Puts the real output back before the figures are printed.
  dup2(saved_stdout, 1);
  close(null_device);
  close(saved_stdout);
  sqlite3_close(db);
  std::printf("\naudit_bench: %d posting lines (%d read by the floor, %d keys), best of %d\n", options.lines,
              read, best.keys, options.repeat);
  std::printf("  floor, each line read once:  %8.3f s\n", floor);
  std::printf("  cost-center audit:           %8.3f s  (extraction %.3f, sort %.3f, print %.3f)\n",
              best.total(), best.extraction, best.sort, best.print);
  std::printf("  ratio audit / floor:         %8.2f\n", best.total() / floor);
  std::printf(
      "  sqlite, the same report:     %8.3f s  (query and printf, tables and indexes loaded before)\n",
      sqlite);
  std::printf("  ratio audit / sqlite:        %8.2f\n", best.total() / sqlite);
  // Held as a double so that the ratios below keep their decimals. The calls divided by it are
  // those of the best run, not a sum over the repetitions.
  const double per_line = options.lines;
  std::printf(
      "  file layer per line (extraction, sort, print): %.2f transfers in, %.2f out, %.2f lock tests, %.2f "
      "locks\n",
      static_cast<double>(best.calls.reads) / per_line, static_cast<double>(best.calls.writes) / per_line,
      static_cast<double>(best.calls.lock_tests) / per_line,
      static_cast<double>(best.calls.locks) / per_line);
  std::printf("  report: %ju bytes, sqlite's %ju bytes\n",
              static_cast<uintmax_t>(fs::file_size(base / "AUDIT.TXT")),
              static_cast<uintmax_t>(fs::file_size(base / "PEER.TXT")));
  // Copied before the folder goes. Without overwrite_existing, a report kept from an earlier bench
  // would make the copy throw. Each repetition overwrites the file, so the last one's report is
  // kept.
  if (!options.report.empty())
    fs::copy_file(base / "AUDIT.TXT", options.report, fs::copy_options::overwrite_existing);
  if (!options.peer_report.empty()) {
    fs::copy_file(base / "PEER.TXT", options.peer_report, fs::copy_options::overwrite_existing);
  }
  remove_bench_folder({});
  return 0;
}
