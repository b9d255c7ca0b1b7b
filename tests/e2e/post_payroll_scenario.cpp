// Post Payroll's scenario support (see post_payroll_scenario.h).
#include "tests/e2e/post_payroll_scenario.h"

#include <cstdlib>
#include <map>
#include <set>

#include "posting/posting_fields.h"
#include "posting/record_fields.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "tests/support/storage_fixture.h"

namespace e2e {
namespace {

// The entry switches of the demo's pay codes (kit/src/demo.toml), by pay code.
const std::map<std::string, std::set<int>>& pay_code_switches() {
  static const std::map<std::string, std::set<int>> switches = {
      {"1", {1, 2, 3, 4, 6, 9}}, {"2", {1, 2, 3, 4, 6, 9}}, {"3", {1, 2, 3, 4, 6, 9}}, {"4", {2, 4, 5}},
      {"5", {2, 4, 6}},          {"6", {1, 2, 5, 6, 7}},    {"7", {4, 6}},             {"8", {6}},
      {"9", {2, 8}},             {"10", {1, 2, 3, 4, 6, 9, 10}}, {"11", {2, 8}}};
  return switches;
}

}  // namespace

PostStation::PostStation(const DialogsInstallation& install, int console)
    : terminal(install.station(console, "ZPAY0302.EXE", "ZPAY1402.OVR")) {}

void PostStation::expect_at(Position field, const std::string& what) {
  ASSERT_TRUE(wait_for_cursor(terminal, field)) << "waiting at " << what << " " << field << "\n" << terminal.dump();
}

void PostStation::answer(Position field, const std::string& text, const std::string& what) {
  ASSERT_NO_FATAL_FAILURE(expect_at(field, what));
  terminal.type(text + "\r");
}

void PostStation::expect_message(const std::string& text) {
  ASSERT_TRUE(terminal.wait_for([&] { return terminal.row(23).find(text) != std::string::npos; }))
      << "message \"" << text << "\"\n" << terminal.dump();
}

void PostStation::start(bool deductions, const std::string& employee) {
  ASSERT_TRUE(wait_for_text_at(terminal, 22, 0, kPostPayrollMenu)) << terminal.dump();
  terminal.type(deductions ? "D\r" : "P\r");
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kPostingDate, "", "the posting date"));
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kEmployeeNumber, employee, "the employee"));
}

void PostStation::accept_new_posting(bool confirm) {
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kSource, "", "the posting's source"));
  ASSERT_NO_FATAL_FAILURE(answer(post_field::kDepartmentRequired, "", "department required"));
  if (!confirm) return;
  ASSERT_TRUE(terminal.wait_for_text("ARE YOU SURE")) << terminal.dump();
  terminal.type("Y\r");
}

void PostStation::pay_line(int row, const TypedPayLine& line) {
  using namespace post_field;
  const auto found = pay_code_switches().find(line.code.empty() ? "2" : line.code);
  ASSERT_NE(found, pay_code_switches().end()) << "pay code " << line.code << " of the demo";
  const std::set<int>& on = found->second;
  auto asked = [&](int k) { return on.count(k) != 0; };
  struct Step { bool asked; Position field; const std::string& text; const char* what; };
  const Step steps[] = {
      {true, pay_code(row), line.code, "the pay code"},
      {true, work_date(row), line.date, "the work date"},
      {asked(2), kDepartment, line.department, "the department"},
      {asked(1), kWorkOrder, line.work_order, "the work order"},
      {asked(1), kJobCode, line.job_code, "the job code"},
      {asked(9), kCompensationCode, line.compensation_code, "the W.C. code"},
      {asked(10), kUnion, line.union_number, "the union"},
      {asked(3), time_in(row), line.time_in, "the time in"},
      {asked(3), time_out(row), line.time_out, "the time out"},
      {asked(4), hours(row), line.hours, "the hours"},
      {asked(6) || asked(8), rate(row), line.rate, "the rate"},
      {asked(5), units(row), line.units, "the units"},
      {asked(7), unit_rate(row), line.unit_rate, "the unit rate"},
      {true, pay_confirmation(row), line.confirmation, "the confirmation"},
  };
  for (const Step& step : steps) {
    if (!step.asked) continue;
    ASSERT_NO_FATAL_FAILURE(answer(step.field, step.text, step.what));
  }
  if (line.confirmation == "Y") {
    ASSERT_NO_FATAL_FAILURE(expect_at(pay_code(row % 13 + 1), "the next line"));
  }
}

void PostStation::deduction_line(int row, const TypedDeductionLine& line) {
  using namespace post_field;
  struct Step { Position field; const std::string& text; const char* what; };
  const Step steps[] = {
      {deduction(row), line.number, "the deduction"},
      {amount1(row), line.amount1, "amount 1"},
      {amount2(row), line.amount2, "amount 2"},
      {deduction_department(row), line.department, "the department"},
      {deduction_work_order(row), line.work_order, "the work order"},
      {deduction_job_code(row), line.job_code, "the job code"},
      {deduction_compensation_code(row), line.compensation_code, "the W.C. code"},
      {deduction_union(row), line.union_number, "the union"},
      {deduction_confirmation(row), line.confirmation, "the confirmation"},
  };
  for (const Step& step : steps) ASSERT_NO_FATAL_FAILURE(answer(step.field, step.text, step.what));
  if (line.confirmation == "Y") {
    ASSERT_NO_FATAL_FAILURE(expect_at(deduction(row % 13 + 1), "the next line"));
  }
}

void PostStation::next_employee(int row) {
  ASSERT_NO_FATAL_FAILURE(answer(post_field::pay_code(row), "Q", "the line's code"));
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kEmployeeNumber, "the employee"));
}

void PostStation::back_to_menu() {
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kEmployeeNumber, "the employee"));
  terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(expect_at(post_field::kPostingDate, "the posting date"));
  terminal.key(Key::Up);
  ASSERT_TRUE(wait_for_text_at(terminal, 22, 0, kPostPayrollMenu)) << terminal.dump();
}

// ---- The records ----

PostingRecords::PostingRecords(const DialogsInstallation& install) {
  if (const char* auser = std::getenv("AUSER")) {
    had_auser_ = true;
    saved_auser_ = auser;
  }
  test_support::reset_storage_state();
  storage::set_messages_off(true);
  const std::string user = (install.root() / "USER").string() + "/";
  ::setenv("AUSER", user.c_str(), 1);
  storage::FileListEntry list[] = {{posting::file_number::kEmployees, 0, 0, &employees_},
                                   {posting::file_number::kHeaders, 0, 0, &headers_},
                                   {posting::file_number::kLines, 0, 0, &lines_},
                                   {0, 0, 0, nullptr}};
  const int16_t status = storage::open_files("ZPAY", "01", list);
  EXPECT_EQ(status, 0) << "the posting files of " << user;
}

PostingRecords::~PostingRecords() {
  test_support::reset_storage_state();
  storage::set_messages_off(false);
  if (had_auser_) {
    ::setenv("AUSER", saved_auser_.c_str(), 1);
  } else {
    ::unsetenv("AUSER");
  }
}

namespace {

bool read(int16_t handle, int32_t record, int16_t record_type = posting::kData) {
  int32_t number = record;
  return storage::record_op(record_type, number, handle, 'g') == 0;
}

PostedLine line_of(int16_t lines, int32_t record) {
  using namespace posting;
  PostedLine l;
  l.record = record;
  l.kind = whole_field(lines, line_field::kKind);
  l.code = whole_field(lines, line_field::kCode);
  l.work_date = whole_field(lines, line_field::kWorkDate);
  l.department = trimmed_text_field(lines, line_field::kDepartment);
  l.compensation_code = trimmed_text_field(lines, line_field::kCompensationCode);
  l.work_order = trimmed_text_field(lines, line_field::kWorkOrder);
  l.job_code = trimmed_text_field(lines, line_field::kJobCode);
  l.employee_number = trimmed_text_field(lines, line_field::kEmployeeNumber);
  l.union_number = whole_field(lines, line_field::kUnion);
  l.time_in = real_field(lines, line_field::kTimeIn);
  l.time_out = real_field(lines, line_field::kTimeOut);
  l.hours = real_field(lines, line_field::kHours);
  l.rate = real_field(lines, line_field::kRate);
  l.units = real_field(lines, line_field::kUnits);
  l.unit_rate = real_field(lines, line_field::kUnitRate);
  l.amount_rule = char_field(lines, line_field::kAmountRule);
  l.amount1 = real_field(lines, line_field::kAmount1);
  l.amount2 = real_field(lines, line_field::kAmount2);
  return l;
}

}  // namespace

int32_t PostingRecords::employee_record(const std::string& number) {
  files::FileHeader header;
  if (storage::header_read(header, employees_) != 0) return 0;
  for (int32_t record = 1; record <= header.highest; ++record)
    if (read(employees_, record) && posting::trimmed_text_field(employees_, posting::employee_field::kNumber) == number)
      return record;
  return 0;
}

std::vector<Posting> PostingRecords::postings_of(const std::string& employee_number) {
  using namespace posting;
  std::vector<Posting> out;
  const int32_t employee = employee_record(employee_number);
  EXPECT_NE(employee, 0) << "employee " << employee_number;
  if (employee == 0) return out;
  for (int32_t h = whole_field(employees_, employee_field::kFirstHeader); h != 0 && out.size() < 20;) {
    EXPECT_TRUE(read(headers_, h)) << "header " << h;
    Posting p;
    p.record = h;
    p.date = whole_field(headers_, header_field::kPostingDate);
    p.source = text_field(headers_, header_field::kSource);
    p.regular_hours = real_field(headers_, header_field::kRegularHours);
    p.overtime_hours = real_field(headers_, header_field::kOvertimeHours);
    p.premium_hours = real_field(headers_, header_field::kPremiumHours);
    p.gross = real_field(headers_, header_field::kGross);
    p.net = real_field(headers_, header_field::kNet);
    p.tips = real_field(headers_, header_field::kTips);
    p.weeks = real_field(headers_, header_field::kWeeks);
    p.work_days = real_field(headers_, header_field::kWorkDays);
    p.closed = whole_field(headers_, header_field::kClosed);
    const int32_t next = whole_field(headers_, header_field::kNext);
    for (auto [head, lines] : {std::pair{whole_field(headers_, header_field::kFirstPayLine), &p.pay_lines},
                               std::pair{whole_field(headers_, header_field::kFirstDeductionLine), &p.deduction_lines}}) {
      for (int32_t l = head; l != 0 && lines->size() < 50; l = whole_field(lines_, line_field::kNext)) {
        EXPECT_TRUE(read(lines_, l)) << "line " << l;
        lines->push_back(line_of(lines_, l));
      }
    }
    out.push_back(p);
    h = next;
  }
  return out;
}

void PostingRecords::set_header_field(int32_t header, int16_t field, int64_t value) {
  ASSERT_TRUE(read(headers_, header));
  ASSERT_EQ(posting::put_whole(headers_, field, static_cast<int32_t>(value)), 0);
  int32_t number = header;
  ASSERT_EQ(storage::record_op(posting::kData, number, headers_, 'P'), 0);
}

void PostingRecords::set_control_field(int16_t field, double value) {
  ASSERT_TRUE(read(employees_, 0, posting::kControl));
  ASSERT_EQ(posting::put_real(employees_, field, value, posting::kControl), 0);
  int32_t number = 0;
  ASSERT_EQ(storage::record_op(posting::kControl, number, employees_, 'P'), 0);
}

CommandResult run_zpaycheck(const DialogsInstallation& install) {
  return run_command(install.station(0, bin_path("zpaycheck"), ""));
}

}  // namespace e2e
