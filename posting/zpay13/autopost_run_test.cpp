// The automatic posting run on a company's files: what lands in the headers and lines,
// a second run of the same date, closed and voided headers, an employee another
// station holds, the room test before anything is written, the locks after a run that
// stopped, and the last posting date kept beside the counts of record 0.
#include "posting/zpay13/autopost_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/file_service.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/payroll_fixture.h"
#include "tests/support/storage_fixture.h"
#include "values/calendar.h"

namespace posting {

using namespace payroll::fields;
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;
using test_support::read_data_record;
using test_support::records_in_use;

const int32_t kFriday = values::date_to_days("03.14.25");
const int32_t kDateOfDay = values::date_to_days("03.17.25");

// Pay codes 1 regular (hours x rate), 2 overtime, 3 salary (flat), 4 tips; deductions
// 1 withholding and 2 a loan; employees:
//   001001 hourly, 40 hours at 15.00, withholding 72.00 and the loan (50 of 500, 480 paid)
//   001002 salaried every two weeks, 1600.00
//   001003 hourly, with a closed header for the date
//   001004 hourly, with a voided header for the date
PayrollSetup company() {
  PayrollSetup setup;
  auto pay_code = [](const char* text, const char* times, int kind, const char* cls = " ", double tip = 0) {
    return FieldMap{{108, std::string(text)},
                    {113, std::string(cls)},
                    {146, std::string(times)},
                    {358, int64_t{kind}},
                    {120, tip}};
  };
  setup.records.files[5] = {pay_code("Regular", "Y", 0), pay_code("Overtime", "Y", 1),
                            pay_code("Salary", "N", 0), pay_code("Tips", "N", 0, "T", 2.13)};
  setup.records.files[6] = {{{108, std::string("Withholding")}}, {{108, std::string("Loan")}}};
  // Entries: 1 and 2 of employee 001001 (1 -> 2).
  setup.records.files[16] = {
      {{6, int64_t{2}}, {294, int64_t{1}}, {301, std::string("FWH")}, {48, std::string("MACH")}, {302, 72.0}},
      {{6, int64_t{0}},
       {294, int64_t{2}},
       {301, std::string("LOAN")},
       {48, std::string("MACH")},
       {302, 50.0},
       {299, 480.0},
       {306, 500.0}}};
  auto person = [](const char* number, int pay_type, int periods, int16_t code, double rate, double hours) {
    return FieldMap{{16, std::string(number)},
                    {17, std::string("Person ") + number},
                    {41, int64_t{pay_type}},
                    {43, std::string(" ")},
                    {48, std::string("MACH")},
                    {49, std::string("3632")},
                    {290, int64_t{1}},
                    {328, int64_t{periods}},
                    {337, int64_t{1}},
                    {72, int64_t{code}},
                    {73, rate},
                    {76, hours}};
  };
  setup.records.files[1] = {person("001001", 1, 52, 1, 15, 40), person("001002", 2, 26, 3, 1600, 0),
                            person("001003", 1, 52, 1, 15, 40), person("001004", 1, 52, 1, 15, 40)};
  setup.records.files[1][0][8] = int64_t{1};
  // A closed header of 001003 (header 1) and a voided one of 001004 (header 2).
  setup.records.files[13] = {{{5, int64_t{3}},
                              {16, std::string("001003")},
                              {262, std::string("    AUTO")},
                              {275, int64_t{kFriday}},
                              {278, int64_t{1}}},
                             {{5, int64_t{4}},
                              {16, std::string("001004")},
                              {262, std::string("*VOIDED*")},
                              {275, int64_t{kFriday}}}};
  setup.records.files[1][2][334] = setup.records.files[1][2][335] = int64_t{1};
  setup.records.files[1][3][334] = setup.records.files[1][3][335] = int64_t{2};
  return setup;
}

// What the observer saw, by employee.
class Seen : public RunObserver {
 public:
  void posting(const std::string& number) override { posting_.push_back(number); }
  void done(const std::string& number, EmployeeOutcome outcome) override { outcomes[number] = outcome; }
  std::vector<std::string> posting_;
  std::map<std::string, EmployeeOutcome> outcomes;
};

class RunTest : public ::testing::Test {
 protected:
  void use(const PayrollSetup& setup) {
    fixture = std::make_unique<PayrollFixture>(setup);
    messages = std::make_unique<test_support::MessageRecorder>();
    ASSERT_EQ(fixture->open(), 0);
    files = fixture->autopost_files();
    ASSERT_EQ(read_payroll_control(files.chains.employees, PostingProgram::automatic, control), 0);
    selection.posting_date = kFriday;
    selection.what_to_post = 'B';
  }
  RunSummary run() {
    AutopostRun autopost(files, control, selection, kDateOfDay);
    seen = Seen();
    return autopost.run(seen);
  }
  // The headers of an employee along its chain, and the lines of a header's chain,
  // read through the files.
  std::vector<int32_t> headers_of(int32_t employee) {
    read_data_record(files.chains.employees, employee);
    std::vector<int32_t> out;
    for (int32_t h = payroll::whole_field(files.chains.employees, employee_field::kFirstHeader);
         h != 0 && out.size() < 20; h = payroll::whole_field(files.chains.headers, header_field::kNext)) {
      out.push_back(h);
      read_data_record(files.chains.headers, h);
    }
    return out;
  }
  struct LineSeen {
    int16_t code;
    double hours, rate, amount1;
  };
  std::vector<LineSeen> lines_of(int32_t header, bool deductions) {
    read_data_record(files.chains.headers, header);
    std::vector<LineSeen> out;
    int32_t l = payroll::whole_field(
        files.chains.headers, deductions ? header_field::kFirstDeductionLine : header_field::kFirstPayLine);
    for (; l != 0 && out.size() < 50; l = payroll::whole_field(files.chains.lines, line_field::kNext)) {
      read_data_record(files.chains.lines, l);
      out.push_back({static_cast<int16_t>(payroll::whole_field(files.chains.lines, line_field::kCode)),
                     payroll::real_field(files.chains.lines, line_field::kHours),
                     payroll::real_field(files.chains.lines, line_field::kRate),
                     payroll::real_field(files.chains.lines, line_field::kAmount1)});
    }
    return out;
  }
  // Another station's handle on a data file, holding a record's lock.
  int16_t lock_elsewhere(int16_t file, int32_t record) {
    std::string name = fixture->file_path(file);
    int16_t handle = -1;
    EXPECT_EQ(files::fs_open(name.data(), 0, &handle), 0);
    EXPECT_EQ(files::fs_lock(record, payroll::record_length(fixture->handle(file)), handle), 0);
    return handle;
  }

  std::unique_ptr<PayrollFixture> fixture;
  std::unique_ptr<test_support::MessageRecorder> messages;
  AutopostFiles files;
  PayrollControl control;
  AutopostSelection selection;
  Seen seen;
};

TEST_F(RunTest, PostsHeadersAndLinesAndASecondRunAddsNothing) {
  use(company());
  const RunSummary summary = run();
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::posted);
  EXPECT_EQ(summary.posted, 3);
  EXPECT_EQ(seen.outcomes["001003"], EmployeeOutcome::closed);
  EXPECT_EQ(seen.posting_, (std::vector<std::string>{"001001", "001002", "001004"}));

  // 001001: 40 hours at 15.00, withholding 72.00, the loan up to its limit: 20.00.
  const std::vector<int32_t> first = headers_of(1);
  ASSERT_EQ(first.size(), 1u);
  read_data_record(files.chains.headers, first[0]);
  EXPECT_EQ(payroll::trimmed_text_field(files.chains.headers, header_field::kEmployeeNumber), "001001");
  EXPECT_EQ(payroll::text_field(files.chains.headers, header_field::kSource), "    AUTO");
  EXPECT_EQ(payroll::whole_field(files.chains.headers, header_field::kPostingDate), kFriday);
  EXPECT_EQ(payroll::whole_field(files.chains.headers, header_field::kEmployee), 1);
  EXPECT_DOUBLE_EQ(payroll::real_field(files.chains.headers, header_field::kGross), 600);
  EXPECT_DOUBLE_EQ(payroll::real_field(files.chains.headers, header_field::kNet), 508);
  EXPECT_DOUBLE_EQ(payroll::real_field(files.chains.headers, header_field::kRegularHours), 40);
  EXPECT_DOUBLE_EQ(payroll::real_field(files.chains.headers, header_field::kWorkDays), 5);
  const std::vector<LineSeen> pay = lines_of(first[0], false), deductions = lines_of(first[0], true);
  ASSERT_EQ(pay.size(), 1u);
  EXPECT_EQ(pay[0].code, 1);
  EXPECT_DOUBLE_EQ(pay[0].hours, 40);
  EXPECT_DOUBLE_EQ(pay[0].rate, 15);
  ASSERT_EQ(deductions.size(), 2u);
  EXPECT_DOUBLE_EQ(deductions[0].amount1, 72);
  EXPECT_DOUBLE_EQ(deductions[1].amount1, 20);

  // 001003 keeps its closed header alone; 001004 gets a header after its voided one.
  EXPECT_EQ(headers_of(3), (std::vector<int32_t>{1}));
  const std::vector<int32_t> fourth = headers_of(4);
  ASSERT_EQ(fourth.size(), 2u);
  EXPECT_EQ(fourth[0], 2);
  EXPECT_EQ(lines_of(fourth[1], false).size(), 1u);

  const int32_t headers = records_in_use(files.chains.headers), lines = records_in_use(files.chains.lines);
  const RunSummary again = run();
  EXPECT_EQ(again.ended_by, EmployeeOutcome::posted);
  // The three postings are there: none is posted again, each is counted as there.
  EXPECT_EQ(again.posted, 0);
  EXPECT_EQ(again.skipped_existing, 3);
  EXPECT_EQ(seen.outcomes["001001"], EmployeeOutcome::posting_exists);
  EXPECT_EQ(records_in_use(files.chains.headers), headers);
  EXPECT_EQ(records_in_use(files.chains.lines), lines);
  EXPECT_TRUE(messages->shown().empty());
}

TEST_F(RunTest, AnEmployeeHeldByAnotherStationIsSkipped) {
  use(company());
  const int16_t other = lock_elsewhere(file_number::kEmployees, 2);
  const RunSummary summary = run();
  EXPECT_EQ(seen.outcomes["001002"], EmployeeOutcome::locked_elsewhere);
  EXPECT_EQ(summary.skipped_locked, 1);
  EXPECT_EQ(summary.posted, 2);
  files::fs_close(other);
  EXPECT_TRUE(headers_of(2).empty());
  run();
  EXPECT_EQ(headers_of(2).size(), 1u) << "a later run posts it";
}

TEST_F(RunTest, AnEmployeeIsRefusedWholeWhenItsLinesDoNotFit) {
  // 001001 with daily lines has 5 pay lines and 2 deduction lines; 6 fit. A count of
  // one line per slot and entry (3) would start it and stop half way.
  PayrollSetup setup = company();
  setup.capacity[14] = 6;
  use(setup);
  selection.daily_lines[0] = 'Y';
  const RunSummary summary = run();
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::line_file_full);
  EXPECT_EQ(summary.last_employee, "001001");
  EXPECT_EQ(records_in_use(files.chains.lines), 0);
  EXPECT_EQ(records_in_use(files.chains.headers), 2) << "no header for 001001 either";
  EXPECT_TRUE(headers_of(1).empty());
  // Its lock is gone: another station can take it.
  const int16_t other = lock_elsewhere(file_number::kEmployees, 1);
  files::fs_close(other);
}

TEST_F(RunTest, AHeaderFileWithoutRoomEndsTheRun) {
  PayrollSetup setup = company();
  setup.capacity[13] = 2;
  use(setup);
  const RunSummary summary = run();
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::header_file_full);
  EXPECT_EQ(records_in_use(files.chains.lines), 0);
}

TEST_F(RunTest, TheLastPostingDateIsKeptBesideTheCounts) {
  use(company());
  run();
  files::FileHeader before;
  ASSERT_EQ(storage::header_read(before, files.chains.headers), 0);
  ASSERT_EQ(payroll::store_last_posting_date(files.chains.headers, kFriday + 7), 0);
  EXPECT_EQ(payroll::last_posting_date(files.chains.headers), kFriday + 7);
  files::FileHeader after;
  ASSERT_EQ(storage::header_read(after, files.chains.headers), 0);
  EXPECT_EQ(after.in_use, before.in_use);
  EXPECT_EQ(after.highest, before.highest);
  EXPECT_EQ(after.next_free, before.next_free);
  // Record 0 is free again for other stations' adds.
  const int16_t other = lock_elsewhere(file_number::kHeaders, 0);
  files::fs_close(other);
}

TEST_F(RunTest, TheSelectionAndWhatToPost) {
  use(company());
  selection.from_employee = "001002";
  selection.to_employee = "001002";
  selection.what_to_post = 'D';
  const RunSummary summary = run();
  EXPECT_EQ(summary.posted, 1);
  EXPECT_EQ(seen.outcomes.size(), 1u);
  EXPECT_TRUE(headers_of(2).empty()) << "001002 has no deduction entries: no header";
  selection.what_to_post = 'P';
  run();
  ASSERT_EQ(headers_of(2).size(), 1u);
  const std::vector<LineSeen> pay = lines_of(headers_of(2)[0], false);
  ASSERT_EQ(pay.size(), 1u);
  EXPECT_DOUBLE_EQ(pay[0].hours, 80);
  EXPECT_DOUBLE_EQ(pay[0].rate, 1600);
}

}  // namespace
}  // namespace posting
