// The audit benchmark: the cost-center audit of N posting lines (default 100,000) on a
// kit installation in /tmp, as ZPAY10 runs it: the extraction into the station work
// file, SORT00 (the real sort program, run as the dispatcher runs it), and the print
// from the sorted work file to a report file with the kit's 80-column layout. Beside
// it, in the same run, the floor: the same posting lines read once, one at a time,
// through the record file manager. Each figure is the best of --repeat runs.
//   audit_bench [--lines N] [--repeat R]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "payroll/audit_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/zpay10/cost_center_audit.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/report_pages.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file.h"
#include "audit/work_file_layout.h"
#include "files/file_service.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "kit/company_records_writer.h"
#include "kit/demo_company.h"
#include "kit/installation.h"
#include "kit/kit_sources.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "runtime/arena.h"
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

int16_t sort00_entry() { sort::sort_program("ZPAY"); }
const shell::ProgramRecord kPrograms[] = {{"SORT00", sort00_entry, "02"}, {nullptr, nullptr, nullptr}};
const shell::ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kPrograms};

struct Options {
  int lines = 100000;
  int repeat = 3;
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A company of the demo's tables with `lines` posting lines for 12.18.26: 20 lines an
// employee (16 pay lines, 4 deduction lines), in the demo's departments.
std::string make_installation(const fs::path& root, int lines) {
  std::string error;
  std::optional<kit::KitSources> kit = kit::compile_sources(std::string(ZPAY_SOURCE_DIR) + "/kit/src", error);
  if (!kit) return error;
  std::optional<kit::Source> source = kit::Source::load(kit->directory / kit::source_names::kDemo, error);
  if (!source) return error;
  const int employees = std::max(1, lines / 20);
  std::optional<kit::DemoCompany> demo = kit::make_demo_company(*source, *kit, 50, 7, error);
  if (!demo) return error;
  static const char* const departments[] = {"ADMIN", "MACH", "ASSY", "SHIP", "SALES", "CAFE"};
  std::mt19937 random(11);
  kit::CompanyRecords& records = demo->records;
  records.files[13].clear();
  records.files[14].clear();
  const int64_t posted = values::date_to_days("12.18.26");
  int written = 0;
  for (int e = 0; e < employees && written < lines; ++e) {
    const int32_t employee_record = e % static_cast<int>(records.files[1].size()) + 1;
    const std::string number = std::get<std::string>(records.files[1][static_cast<size_t>(employee_record - 1)].at(16));
    records.files[13].push_back({{5, int64_t{employee_record}}, {16, number}, {262, std::string("    AUTO")}, {275, posted}});
    const auto header = static_cast<int64_t>(records.files[13].size());
    const std::string department = departments[random() % 6];
    for (int k = 0; k < 20 && written < lines; ++k, ++written) {
      const bool deduction = k >= 16;
      kit::FieldMap line = {{5, header}, {16, number}, {48, department}, {49, std::string("3632")},
                            {279, int64_t{deduction ? 1 : 0}}, {280, int64_t{deduction ? k - 15 : 1 + k % 9}},
                            {281, std::string(k % 4 == 0 ? "WO-1001" : "")}, {282, std::string(k % 4 == 0 ? "A1" : "")},
                            {325, posted}};
      if (deduction) {
        line[291] = 10.0 + static_cast<double>(random() % 5000) / 100;
        line[292] = static_cast<double>(random() % 3000) / 100;
      } else {
        line[285] = 1.0 + static_cast<double>(random() % 800) / 100;
        line[286] = 12.0 + static_cast<double>(random() % 2000) / 100;
        line[287] = std::string("Y");
      }
      records.files[14].push_back(std::move(line));
    }
  }
  demo->setup.defaults.data.capacity[13] = static_cast<int32_t>(records.files[13].size() + 10);
  demo->setup.defaults.data.capacity[14] = lines + 10;
  return kit::install(*kit, root, ZPAY_BIN_DIR, demo->setup, [&](const fs::path& building) {
    return kit::write_company_records(records, kit->dictionary, kit->installation.module, demo->setup.code,
                                      building / kit::kUserFolder);
  });
}

// What leaving a program does to its files, locks and memory.
void leave_program_state() {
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
  if (audit::open_audit_files({audit::audit_file::kLines}, files) != 0) return -1;
  const auto start = Clock::now();
  const int32_t highest = audit::highest_record(files.lines);
  read = 0;
  for (int32_t record = 1; record <= highest; ++record) read += audit::read_data_record(files.lines, record) == 0;
  return seconds_since(start);
}

struct AuditTimes {
  double extraction = 0, sort = 0, print = 0;
  int32_t keys = 0;
  double total() const { return extraction + sort + print; }
};

AuditTimes run_audit(const fs::path& report) {
  AuditTimes times;
  leave_program_state();
  program_context();
  audit::AuditFiles files;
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
  auto start = Clock::now();
  try {
    audit::extract_and_sort({audit::cost_center_header::kSize, audit::cost_center_key::kSize, "PZPAY10"}, bytes,
                            [&](int16_t handle, int32_t& written) {
                              const int16_t status = audit::extract_cost_center_keys(selection, files, handle, written);
                              times.keys = written;
                              return status;
                            });
  } catch (const shell::ProgramLeave&) {
  }
  times.extraction = seconds_since(start);
  start = Clock::now();
  shell::run_program(runtime::next_program_name());
  times.sort = seconds_since(start);

  leave_program_state();
  program_context();
  files = audit::AuditFiles{};
  if (!open_program_files()) return times;
  start = Clock::now();
  char name[audit::kWorkFileNameSize] = "";
  audit::work_file_name(name);
  int16_t work = -1;
  if (files::fs_open(name, 0, &work) != 0) return times;
  audit::read_work_header(work, bytes, sizeof bytes);
  const audit::CostCenterHeader sorted = audit::decode_cost_center_header(bytes);
  report::report_choice() = report::ReportChoice{10, 1};
  report::open_print_layout();
  report::OutputState& output = report::output_state();
  output.output_device = report::device::kFile;
  runtime::copy_text_to(output.report_file_name, sizeof output.report_file_name, report.c_str());
  output.report_file_handle = report::kReportFileChosen;
  output.page_line_count = 0;
  std::fclose(std::fopen(report.c_str(), "w"));
  audit::ReportHeading heading;
  heading.date = values::date_to_days("12.22.26");
  audit::WorkKeys keys(work, sorted.key_count, audit::cost_center_key::kSize);
  audit::print_cost_center_audit(sorted, keys, files, heading, false);
  report::release_output_device();
  report::release_print_layout();
  files::fs_close(work);
  audit::delete_work_file();
  times.print = seconds_since(start);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--lines") == 0) options.lines = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--repeat") == 0) options.repeat = std::max(1, std::atoi(argv[i + 1]));
  }
  const fs::path base = fs::temp_directory_path() / ("zpay-audit-bench-" + std::to_string(getpid()));
  const fs::path root = base / "inst";
  fs::create_directories(base);
  std::printf("audit_bench: making %d posting lines ...\n", options.lines);
  if (std::string failed = make_installation(root, options.lines); !failed.empty()) {
    std::fprintf(stderr, "audit_bench: %s\n", failed.c_str());
    return 1;
  }
  setenv("AUSER", (root / "USER/").c_str(), 1);
  setenv("AFILES", (root / "FILES/").c_str(), 1);
  setenv("TERMNO", "7", 1);
  runtime::system_record().initialised = 1;
  runtime::system_record().os_kind = 5;
  runtime::system_record().highest_printer = 5;
  shell::console_init();
  shell::set_executable(kOverlay02);
  storage::set_messages_off(true);

  double floor = 1e9;
  AuditTimes best;
  int32_t read = 0;
  // The sort's status lines go to the console: out of the way of the figures.
  std::fflush(stdout);
  const int saved_stdout = dup(1);
  const int null_device = open("/dev/null", O_WRONLY);
  dup2(null_device, 1);
  for (int r = 0; r < options.repeat; ++r) {
    floor = std::min(floor, read_every_line(read));
    const AuditTimes times = run_audit(base / "AUDIT.TXT");
    if (r == 0 || times.total() < best.total()) best = times;
  }
  dup2(saved_stdout, 1);
  close(null_device);
  close(saved_stdout);
  std::printf("\naudit_bench: %d posting lines (%d read by the floor, %d keys), best of %d\n", options.lines,
              read, best.keys, options.repeat);
  std::printf("  floor, each line read once:  %8.3f s\n", floor);
  std::printf("  cost-center audit:           %8.3f s  (extraction %.3f, sort %.3f, print %.3f)\n", best.total(),
              best.extraction, best.sort, best.print);
  std::printf("  ratio audit / floor:         %8.2f\n", best.total() / floor);
  std::printf("  report: %ju bytes\n", static_cast<uintmax_t>(fs::file_size(base / "AUDIT.TXT")));
  fs::remove_all(base);
  return 0;
}
