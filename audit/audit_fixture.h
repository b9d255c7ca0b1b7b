// Test fixture of the audits: a kit installation (company 01, console 7) whose payroll
// files a test fills with the records it needs (each file's records added as records 1,
// 2, 3 ... through the record file manager, so links between them are known), the
// program context of ZPAY10 or ZPAY11 with the kit's default layouts, the sort run as
// the program, and the report printed to a file read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audit/audit_dialog.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/audit_programs.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/report_pages.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file.h"
#include "audit/work_file_layout.h"
#include "files/file_service.h"
#include "kit/company_records_writer.h"
#include "kit/demo_company.h"
#include "kit/kit_sources.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "sort/sort_program.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/kit_installation_fixture.h"
#include "tests/support/storage_fixture.h"
#include "values/calendar.h"

namespace audit {

// The payroll records of a test, file by file; each add returns the record number.
class PayrollBook {
 public:
  int32_t add(uint8_t file, kit::FieldMap fields);
  int32_t employee(const std::string& number, const std::string& name);
  int32_t department(const std::string& code, const std::string& description, int32_t deduction_totals = 0,
                     int32_t pay_code_totals = 0);
  int32_t header(int32_t employee_record, const std::string& employee, const std::string& posting_date,
                 const std::string& source = "    AUTO");
  // A pay line: hours x rate when `rule` is "Y" (else the rate is a flat amount),
  // plus units x unit rate.
  struct Pay {
    std::string department = "MACH";
    std::string cost_code = "3632";
    int16_t code = 1;
    double hours = 0.0, rate = 0.0;
    std::string rule = "Y";
    double units = 0.0, unit_rate = 0.0;
    std::string work_order = "", job = "";
    int line_code = 0;
    double time_in = 0.0, time_out = 0.0;
    std::string work_date = "12.18.26";
  };
  int32_t pay_line(int32_t header, const std::string& employee, const Pay& pay);
  struct Deduction {
    std::string department = "MACH";
    std::string cost_code = "";
    int16_t code = 4;
    double amount1 = 0.0, amount2 = 0.0;
    std::string work_order = "", job = "";
    int line_code = 0;
  };
  int32_t deduction_line(int32_t header, const std::string& employee, const Deduction& deduction);

  kit::CompanyRecords records;
};

class AuditTest : public test_support::KitInstallationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the book's records into the installation's fresh files.
  void write(const PayrollBook& book);
  // Sets a field of file 01's control record (the hours flags).
  void set_control_byte(int16_t field, uint8_t value);
  // Opens the program's files as its entry does, reads the hours flags; what a
  // program had open before is closed first, as leaving it does.
  void open_files(std::initializer_list<int16_t> file_numbers);
  // Runs what the next-program name names, as the dispatcher does (the sort after an
  // extraction); its files are closed when it leaves.
  void run_next_program();
  // Report format `format` of `program` loaded, device 'F' with `file` in the work
  // directory chosen (emptied), the heading of company 01 on 12.22.26.
  void prepare_report(uint8_t program, uint8_t format, const std::string& file);
  // After printing: the device and layout released, the file's lines.
  std::vector<std::string> finish_report(const std::string& file);
  // The station's work file opened shared: its handle, or -1.
  int16_t open_work_file();
  // ZPAY10's extraction of `chosen`'s keys under the work file header `header` (its
  // bytes), then the sort: its status, or the leave to SORT00.
  int16_t extract_cost_center(const CostCenterSelection& chosen, uint8_t* header);

  std::string work_path(const std::string& name) const { return "inst/WORK/" + name; }
  // The name an operator types for a report file of the work directory: the dialog takes
  // at most 50 characters, so the test runs in that directory and types the name alone.
  std::string typed_report_name(const std::string& name);

  AuditFiles files;
  ReportHeading heading;
  report::OutputDevice report_device;  // the report file prepare_report chose
  report::ReportRun report_run;        // the run a report prints in, released by finish_report
  // The console: keys only when asked for, and a call that keeps asking past the
  // script fails the test instead of hanging it.
  test_support::WatchingConsole watching;

 private:
  std::filesystem::path saved_directory_;
};

// Lines as printed, without trailing blanks; pages padded with blank lines keep them.
std::vector<std::string> trimmed(const std::vector<std::string>& lines);
// The index of the first line at or after `from` that begins with `prefix`, or nullopt.
std::optional<size_t> find_line(const std::vector<std::string>& lines, const std::string& prefix,
                                size_t from = 0);
// The words of a line.
std::vector<std::string> words(const std::string& line);
// The first and last words of a line ("" for a blank line).
std::string first_word(const std::string& line);
std::string last_word(const std::string& line);
// The number of lines that begin with `prefix`.
size_t count_lines(const std::vector<std::string>& lines, const std::string& prefix);

// Implementation.

namespace fixture_detail {
inline int16_t sort00_entry() {
  sort::sort_program("ZPAY");
}
inline const shell::ProgramRecord kPrograms[] = {{"ZPAY10", zpay10_entry, "02"},
                                                 {"ZPAY11", zpay11_entry, "02"},
                                                 {"SORT00", sort00_entry, "02"},
                                                 {nullptr, nullptr, nullptr}};
inline const shell::ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kPrograms};

inline const kit::KitSources& kit_sources() {
  static const kit::KitSources sources = [] {
    std::string error;
    std::optional<kit::KitSources> compiled =
        kit::compile_sources(std::string(ZPAY_SOURCE_DIR) + "/kit/src", error);
    EXPECT_TRUE(compiled) << error;
    return compiled ? *compiled : kit::KitSources{};
  }();
  return sources;
}
}  // namespace fixture_detail

inline int32_t PayrollBook::add(uint8_t file, kit::FieldMap fields) {
  std::vector<kit::FieldMap>& records_of_file = records.files[file];
  records_of_file.push_back(std::move(fields));
  return static_cast<int32_t>(records_of_file.size());
}

inline int32_t PayrollBook::employee(const std::string& number, const std::string& name) {
  return add(1, {{16, number}, {17, name}, {43, std::string(" ")}});
}

inline int32_t PayrollBook::department(const std::string& code, const std::string& description,
                                       int32_t deduction_totals, int32_t pay_code_totals) {
  return add(
      11, {{260, code}, {261, description}, {8, int64_t{deduction_totals}}, {10, int64_t{pay_code_totals}}});
}

inline int32_t PayrollBook::header(int32_t employee_record, const std::string& employee,
                                   const std::string& posting_date, const std::string& source) {
  return add(13, {{5, int64_t{employee_record}},
                  {16, employee},
                  {262, source},
                  {275, int64_t{values::date_to_days(posting_date.c_str())}}});
}

inline int32_t PayrollBook::pay_line(int32_t header, const std::string& employee, const Pay& pay) {
  return add(14, {{5, int64_t{header}},
                  {16, employee},
                  {48, pay.department},
                  {49, pay.cost_code},
                  {278, int64_t{pay.line_code}},
                  {279, int64_t{0}},
                  {280, int64_t{pay.code}},
                  {281, pay.work_order},
                  {282, pay.job},
                  {283, pay.time_in},
                  {284, pay.time_out},
                  {285, pay.hours},
                  {286, pay.rate},
                  {287, pay.rule},
                  {288, pay.units},
                  {289, pay.unit_rate},
                  {325, int64_t{values::date_to_days(pay.work_date.c_str())}}});
}

inline int32_t PayrollBook::deduction_line(int32_t header, const std::string& employee,
                                           const Deduction& deduction) {
  return add(14, {{5, int64_t{header}},
                  {16, employee},
                  {48, deduction.department},
                  {49, deduction.cost_code},
                  {278, int64_t{deduction.line_code}},
                  {279, int64_t{1}},
                  {280, int64_t{deduction.code}},
                  {281, deduction.work_order},
                  {282, deduction.job},
                  {291, deduction.amount1},
                  {292, deduction.amount2}});
}

inline void AuditTest::SetUp() {
  KitInstallationFixture::SetUp();
  shell::set_executable(fixture_detail::kOverlay02);
  runtime::console_open_flag() = 1;
  audit_hours_flags() = AuditHoursFlags{};
  report::close_report_outputs();
  platform::set_console_io(&watching);
}

inline std::string AuditTest::typed_report_name(const std::string& name) {
  if (saved_directory_.empty()) saved_directory_ = std::filesystem::current_path();
  std::filesystem::current_path(root() + "WORK");
  return name;
}

inline void AuditTest::TearDown() {
  if (!saved_directory_.empty()) std::filesystem::current_path(saved_directory_);
  platform::set_console_io(&console.fake);
  report::release_print_layout();
  KitInstallationFixture::TearDown();
}

inline void AuditTest::write(const PayrollBook& book) {
  const std::string failed = kit::write_company_records(
      book.records, fixture_detail::kit_sources().dictionary, "ZPAY", "01", user_directory());
  ASSERT_EQ(failed, "");
}

inline void AuditTest::set_control_byte(int16_t field, uint8_t value) {
  int16_t handle = -1;
  storage::FileListEntry list[] = {{1, 0, 0, &handle}, {0, 0, 0, nullptr}};
  ASSERT_EQ(storage::open_files("ZPAY", "01", list), 0);
  int32_t control = 0;
  ASSERT_EQ(storage::record_op(storage::kControlRecordType, control, handle, 'G'), 0);
  ASSERT_EQ(storage::set_field(storage::kControlRecordType, field, &value, handle), 0);
  ASSERT_EQ(storage::record_op(storage::kControlRecordType, control, handle, 'P'), 0);
  storage::close_files(list);
}

inline void AuditTest::open_files(std::initializer_list<int16_t> file_numbers) {
  report::release_print_layout();
  test_support::reset_storage_state();
  files = AuditFiles{};
  ASSERT_EQ(open_audit_files(file_numbers, files), 0);
  read_hours_flags(files.employees);
}

inline void AuditTest::run_next_program() {
  shell::run_program(runtime::next_program_name());
}

inline void AuditTest::prepare_report(uint8_t program, uint8_t format, const std::string& file) {
  report::report_choice() = report::ReportChoice{program, format};
  ASSERT_EQ(report::open_print_layout(), 0);
  report_device = report::OutputDevice{report::device::kFile};
  runtime::copy_text_to(report_device.report_file_name, sizeof report_device.report_file_name,
                        (root() + "WORK/" + file).c_str());
  dir.write(work_path(file), "");
  heading = ReportHeading{};
  heading.date = values::date_to_days("12.22.26");
  runtime::copy_text_to(heading.company_code, sizeof heading.company_code, "01");
  runtime::copy_text_to(heading.company_name, sizeof heading.company_name, "Demo Manufacturing Co.");
}

inline std::vector<std::string> AuditTest::finish_report(const std::string& file) {
  report::release_output_device(report_run);
  report::release_print_layout();
  // The layout holds every section and variable the program asks for.
  EXPECT_EQ(watching.output.find(":79/4"), std::string::npos) << "a section or variable not in the layout";
  EXPECT_EQ(watching.output.find(":67/52"), std::string::npos) << "a section not in the layout";
  std::vector<std::string> lines;
  std::string text = dir.read(work_path(file));
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return trimmed(lines);
}

inline int16_t AuditTest::open_work_file() {
  char name[kWorkFileNameSize] = "";
  if (work_file_name(name) != 0) return -1;
  int16_t handle = -1;
  return files::fs_open(name, 0, &handle) == 0 ? handle : -1;
}

inline int16_t AuditTest::extract_cost_center(const CostCenterSelection& chosen, uint8_t* header) {
  return extract_and_sort({cost_center_header::kSize, cost_center_key::kSize, "PZPAY10"}, header,
                          [&](int16_t handle, int32_t& written) {
                            return extract_cost_center_keys(chosen, files, handle, written);
                          });
}

inline std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (std::string line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    result.push_back(line);
  }
  return result;
}

inline std::optional<size_t> find_line(const std::vector<std::string>& lines, const std::string& prefix,
                                       size_t from) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return i;
  }
  return std::nullopt;
}

inline std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

inline std::string first_word(const std::string& line) {
  const std::vector<std::string> all = words(line);
  return all.empty() ? "" : all.front();
}

inline std::string last_word(const std::string& line) {
  const std::vector<std::string> all = words(line);
  return all.empty() ? "" : all.back();
}

inline size_t count_lines(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t count = 0;
  for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0;
  return count;
}

}  // namespace audit
