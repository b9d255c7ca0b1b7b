// The postings over a host whose calls fail: one employee of an automatic run, one pay
// line with its linked deduction, one new deduction line and one deduction line merged
// into an identical line, each while the n-th host call of the posting fails, for every
// call the posting makes and four kinds of failure (an I/O error, a full disk, a
// refused access, a short write). Whatever fails, a posting reported as done left
// exactly the files the posting without a fault leaves; a failure shows a message with
// its status and the file's name and leaves the data files byte for byte as they were
// before the posting (zpaycheck clean), the posting taken back whole. The table of
// (call, kind, error) -> outcome is printed for the record.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/console_io.h"
#include "platform/host_files_fault.h"
#include "posting/zpay13/autopost_run.h"
#include "posting/zpay14/lines/line_posting.h"
#include "posting/posting_check.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/undo_journal.h"
#include "storage/undo_journal_layout.h"
#include "storage/field_access.h"
#include "files/host_checks.h"
#include "files/open_file_table.h"
#include "tests/support/host_fault_names.h"
#include "tests/support/kill_at_call.h"
#include "tests/support/payroll_fixture.h"
#include "tests/support/storage_fixture.h"
#include "values/calendar.h"

namespace posting {

using namespace payroll::fields;
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;
using test_support::records_in_use;

const int32_t kFriday = values::date_to_days("03.14.25");
const int32_t kDateOfDay = values::date_to_days("03.17.25");

// Pay codes 1 regular and 2 overtime (hours x rate, kinds 0 and 1), 2 linking deduction
// 1; deductions 1 and 2. Employee 001001 (record 1): hourly, 40 hours at 15.00, one
// deduction entry (withholding, 72.00), and a header of two weeks before (header 1)
// holding pay line 1 (code 1, 8 hours at 50.00) and deduction line 2 (deduction 2,
// 100.00): gross 400, net 300, 8 regular hours. Employee 001002 (record 2) as 001001,
// without a header or entries.
PayrollSetup company() {
  PayrollSetup setup;
  setup.records.files[5] = {
      {{108, std::string("Regular")}, {146, std::string("Y")}, {358, int64_t{0}}},
      {{108, std::string("Overtime")}, {146, std::string("Y")}, {358, int64_t{1}}, {117, int64_t{1}}}};
  setup.records.files[6] = {{{108, std::string("Withholding")}, {149, 5.0}},
                            {{108, std::string("Union dues")}}};
  setup.records.files[16] = {{{6, int64_t{0}}, {294, int64_t{1}}, {301, std::string("FWH")}, {302, 72.0}}};
  auto person = [](const char* number) {
    return FieldMap{{16, std::string(number)},
                    {17, std::string("Person ") + number},
                    {41, int64_t{1}},
                    {43, std::string(" ")},
                    {48, std::string("MACH")},
                    {328, int64_t{52}},
                    {337, int64_t{1}},
                    {72, int64_t{1}},
                    {73, 15.0},
                    {76, 40.0}};
  };
  setup.records.files[1] = {person("001001"), person("001002")};
  setup.records.files[1][0][8] = int64_t{1};
  setup.records.files[1][0][334] = setup.records.files[1][0][335] = int64_t{1};
  setup.records.files[13] = {{{5, int64_t{1}},
                              {8, int64_t{1}},
                              {9, int64_t{1}},
                              {10, int64_t{2}},
                              {11, int64_t{2}},
                              {16, std::string("001001")},
                              {262, std::string("    AUTO")},
                              {275, int64_t{kFriday - 14}},
                              {264, 8.0},
                              {268, 400.0},
                              {269, 300.0}}};
  auto line = [](int64_t kind, int64_t code) {
    return FieldMap{{5, int64_t{1}}, {16, std::string("001001")}, {279, kind},
                    {280, code},     {48, std::string("MACH")},   {325, int64_t{kFriday - 14}}};
  };
  setup.records.files[14] = {line(0, 1), line(1, 2)};
  setup.records.files[14][0][285] = 8.0;
  setup.records.files[14][0][286] = 50.0;
  setup.records.files[14][0][287] = std::string("Y");
  setup.records.files[14][1][291] = 100.0;
  return setup;
}

using test_support::ShownMessage;

// The files whose bytes differ between two copies of the data directory, each with the
// first offset that differs ("ZPAY0114.DAT@1234"); empty when every byte is the same.
std::string bytes_that_differ(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::string out;
  for (const auto& [path, bytes] : after) {
    const auto old = before.find(path);
    const std::string name = std::filesystem::path(path).filename().string();
    if (old == before.end()) {
      out += " " + name + " (new)";
      continue;
    }
    if (old->second == bytes) continue;
    const auto at = std::mismatch(old->second.begin(), old->second.end(), bytes.begin(), bytes.end());
    out += " " + name + "@" + std::to_string(at.first - old->second.begin());
  }
  for (const auto& [path, bytes] : before) {
    if (after.count(path) == 0) out += " " + std::filesystem::path(path).filename().string() + " (gone)";
  }
  return out;
}

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What a posting under test reports: done, refused as another station's (a lock
// refused looks the same), or failed.
enum class Outcome { done, locked, failed };
const char* outcome_name(Outcome outcome) {
  return outcome == Outcome::done ? "done" : outcome == Outcome::locked ? "locked" : "FAILED";
}

class PostingFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture = std::make_unique<PayrollFixture>(company());
    messages = std::make_unique<test_support::MessageRecorder>();
    before = save();
  }

  std::map<std::string, std::string> save() const {
    std::map<std::string, std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(fixture->root() + "DATA/")) {
      saved[entry.path().string()] = read_whole(entry.path().string());
    }
    return saved;
  }
  void restore(const std::map<std::string, std::string>& saved) const {
    for (const auto& [path, bytes] : saved) write_whole(path, bytes);
  }
  // The files open as a program opens them, with the posting files' handles.
  void open() {
    ASSERT_EQ(fixture->open(), 0);
    files = fixture->posting_files();
  }
  // What zpaycheck says of the installation: its record files and indexes, and the
  // posting files' chains and totals.
  std::vector<std::string> check() const {
    storage::CheckReport report;
    storage::check_installation("ZPAY", "01", report);
    test_support::reset_storage_state();
    check_posting("ZPAY", "01", report);
    test_support::reset_storage_state();
    return report.lines();
  }
  // The entry holds the employee's header in file 13's buffer.
  void read_header() {
    int32_t number = 1;
    ASSERT_EQ(storage::record_op(payroll::kData, number, files.headers, 'G'), 0);
  }
  // What the posting files hold, without the record numbers: each employee's headers
  // along its chain, and each header's pay lines and deduction lines along theirs, with
  // the fields the postings write, and the records in use. Two postings that took other
  // free records for the same lines give the same text.
  std::string contents() {
    std::string out;
    auto add = [&out](double value) { out += std::to_string(value) + " "; };
    auto walk = [](int16_t handle, int32_t first, const std::function<void()>& visit) {
      for (int32_t record = first, steps = 0; record != 0 && steps < 100; ++steps) {
        int32_t number = record;
        if (storage::record_op(payroll::kData, number, handle, 'G') != 0) return;
        visit();
        record = payroll::whole_field(handle, line_field::kNext);
      }
    };
    add(in_use(file_number::kHeaders));
    add(in_use(file_number::kLines));
    for (int32_t employee = 1; employee <= 2; ++employee) {
      int32_t number = employee;
      if (storage::record_op(payroll::kData, number, files.employees, 'G') != 0) return "unreadable";
      out += "\nemployee " + payroll::trimmed_text_field(files.employees, employee_field::kNumber);
      walk(files.headers, payroll::whole_field(files.employees, employee_field::kFirstHeader), [&] {
        out += "\n header ";
        for (int16_t field :
             {header_field::kPostingDate, header_field::kGross, header_field::kNet,
              header_field::kRegularHours, header_field::kOvertimeHours, header_field::kPremiumHours,
              header_field::kWeeks, header_field::kWorkDays, header_field::kCalculationStatus1}) {
          add(payroll::real_field(files.headers, field));
        }
        out += payroll::text_field(files.headers, header_field::kSource);
        const int32_t heads[] = {payroll::whole_field(files.headers, header_field::kFirstPayLine),
                                 payroll::whole_field(files.headers, header_field::kFirstDeductionLine)};
        for (const int32_t head : heads) {
          walk(files.lines, head, [&] {
            out += "\n  line ";
            for (int16_t field :
                 {line_field::kKind, line_field::kCode, line_field::kWorkDate, line_field::kHours,
                  line_field::kRate, line_field::kUnits, line_field::kUnitRate, line_field::kUnion,
                  line_field::kAmount1, line_field::kAmount2}) {
              add(payroll::real_field(files.lines, field));
            }
            out += payroll::text_field(files.lines, line_field::kDepartment) +
                   payroll::text_field(files.lines, line_field::kAmountRule);
          });
        }
      });
    }
    return out;
  }
  int32_t in_use(int16_t file_number) { return records_in_use(fixture->handle(file_number)); }

  // Runs `post` on the saved files once without a fault (what a done posting must
  // leave), then once for every host call it makes and every kind of failure. `prepare`
  // runs before each, on the open files and without faults: what the program did
  // before the posting began.
  void every_call_failing(const char* what, const std::function<void()>& prepare,
                          const std::function<Outcome()>& post) {
    // The "Unknown Error" prompt of an error no table lists waits for a key.
    platform::ScopedFakeConsole console;
    open();
    prepare();
    int calls = 0;
    {
      platform::ScopedHostFileFaults counting;
      ASSERT_EQ(post(), Outcome::done);
      calls = counting.calls();
    }
    ASSERT_TRUE(messages->shown().empty());
    const std::string done = contents();
    test_support::reset_storage_state();
    ASSERT_NE(save(), before) << "the posting changed nothing";
    ASSERT_TRUE(check().empty()) << "the posting without a fault leaves the files clean";
    std::printf("%s: %d host calls\n", what, calls);

    rows_that_differ = 0;
    for (int call = 1; call <= calls; ++call) {
      for (const int error : {EIO, ENOSPC, EACCES, platform::kShortWrite}) {
        restore(before);
        open();
        prepare();
        messages->clear();
        Outcome outcome;
        platform::HostCall kind;
        {
          platform::ScopedHostFileFaults faults;
          faults.fail(call, error);
          outcome = post();
          kind = faults.kind_of(call);
        }
        // A short write fails only a write; on other calls it is no fault at all.
        if (error == platform::kShortWrite && kind != platform::HostCall::kWrite) continue;
        const std::vector<ShownMessage> shown = messages->shown();
        const int32_t headers = in_use(file_number::kHeaders), lines = in_use(file_number::kLines);
        const std::string held = contents();
        test_support::reset_storage_state();
        const std::map<std::string, std::string> after = save();
        const std::vector<std::string> problems = check();
        std::printf("call %3d %-9s %-11s -> %-6s", call, platform::host_call_name(kind),
                    test_support::host_fault_name(error), outcome_name(outcome));
        if (!shown.empty()) std::printf(" shown status %d", shown.front().status);
        const std::string differ =
            outcome == Outcome::done ? std::string() : bytes_that_differ(before, after);
        std::printf(", files %s, %s\n", problems.empty() ? "clean" : "NOT CLEAN",
                    outcome == Outcome::done ? "posted"
                    : differ.empty()         ? "bytes as before"
                                             : ("BYTES DIFFER:" + differ).c_str());
        if (outcome != Outcome::done && !differ.empty()) ++rows_that_differ;
        SCOPED_TRACE(std::string(what) + ", call " + std::to_string(call) + " (" +
                     platform::host_call_name(kind) + "), " + test_support::host_fault_name(error));
        for (const std::string& line : problems) ADD_FAILURE() << line;
        switch (outcome) {
          case Outcome::done:
            EXPECT_EQ(held, done) << "done, but the files are not what the posting leaves";
            break;
          case Outcome::locked:
            EXPECT_TRUE(after == before) << "refused, but the files changed";
            break;
          case Outcome::failed:
            EXPECT_FALSE(shown.empty()) << "a failure with no message";
            if (!shown.empty()) {
              EXPECT_NE(shown.front().status, 0);
              EXPECT_TRUE(shown.front().text.ends_with(".DAT"))
                  << "the message names no file: \"" << shown.front().text << '"';
            }
            EXPECT_EQ(headers, before_headers) << "a header of the failed posting is left";
            EXPECT_EQ(lines, before_lines) << "a line of the failed posting is left";
            // Taken back from the journal: every byte as it was, not just a clean check.
            EXPECT_TRUE(differ.empty()) << "failed, but not byte for byte as before:" << differ;
            break;
        }
      }
    }
    std::printf("%s: %d rows not done whose files are not byte for byte as before\n", what, rows_that_differ);
  }

  std::unique_ptr<PayrollFixture> fixture;
  // 001001 gets a new header after its old one, a pay line and a deduction line.
  Outcome post_employee_1(const PayrollControl& control) {
    AutopostSelection selection;
    selection.posting_date = kFriday;
    selection.what_to_post = 'B';
    RunObserver observer;
    const AutopostFiles autopost = fixture->autopost_files();
    const EmployeeOutcome outcome =
        AutopostRun(autopost, control, selection, kDateOfDay).post_employee(1, observer);
    if (outcome == EmployeeOutcome::posted) return Outcome::done;
    if (outcome == EmployeeOutcome::locked_elsewhere) return Outcome::locked;
    EXPECT_TRUE(ends_run(outcome));
    return Outcome::failed;
  }
  // An overtime line after line 1, and its deduction 1 at the head of the deduction
  // chain, before line 2: both neighbours change. REQUIRES: header 1 in the buffer.
  Outcome post_overtime_line() {
    const HoursRules hours{false, false, PostingProgram::interactive};
    const EntryDecimals decimals{2, 2};
    PayLine line;
    line.pay_code = 2;
    line.work_date = kFriday - 14;
    line.hours = 2;
    line.rate = 75;
    line.amount_rule = 'Y';
    line.hours_kind = 1;
    line.department = "MACH";
    line.employee_number = "001001";
    DeductionLine deduction{{1, "MACH", "", "", "", 0}, 5, 0, "001001"};
    storage::Change change;
    int32_t added = 0;
    bool merged = false;
    if (post_pay_line(files, 1, line, hours, decimals, added, change) != 0 ||
        post_deduction_line(files, 1, deduction, decimals, true, merged, change) != 0 ||
        complete_posting(files, 1, change) != 0) {
      return Outcome::failed;
    }
    return Outcome::done;
  }

  // The company's data files byte for byte, the stations' undo journals aside.
  std::map<std::string, std::string> data_files() const {
    std::map<std::string, std::string> saved = save();
    for (auto file = saved.begin(); file != saved.end();) {
      file = file->first.ends_with("UJ.DAT") ? saved.erase(file) : std::next(file);
    }
    return saved;
  }
  void stop_station() {
    test_support::reset_storage_state();
    storage::close_station_journal();
  }
  // Runs `post` once to the end (what a done posting leaves), then in a station killed
  // before each of its host calls in turn; after each kill the station starts again
  // (its files opened: the journal is rolled back) and every data file is byte for
  // byte as before the posting or as after it, and zpaycheck is clean.
  void every_call_killed(const char* what, const std::function<void()>& prepare,
                         const std::function<void()>& post) {
    stop_station();
    restore(before);
    const std::map<std::string, std::string> as_before = data_files();
    open();
    prepare();
    const int calls = test_support::host_calls_of(post);
    stop_station();
    const std::map<std::string, std::string> as_after = data_files();
    ASSERT_NE(as_after, as_before) << "the posting changed nothing";
    int killed = 0, left_before = 0, left_after = 0;
    for (int call = 1; call <= calls + 1; ++call) {
      SCOPED_TRACE(std::string(what) + ", killed before call " + std::to_string(call));
      restore(before);
      const bool was_killed = test_support::run_killed_at_call(
          call,
          [&] {
            open();
            prepare();
          },
          post);
      killed += was_killed;
      open();
      stop_station();
      const std::map<std::string, std::string> now = data_files();
      EXPECT_TRUE(now == as_before || now == as_after) << "a mixture of before and after";
      left_before += now == as_before;
      left_after += now == as_after;
      for (const std::string& line : check()) ADD_FAILURE() << line;
      stop_station();
    }
    std::printf("%s: %d host calls, %d kills: %d left the files as before, %d as after\n", what, calls,
                killed, left_before, left_after);
    EXPECT_EQ(killed, calls);
    EXPECT_GT(left_before, 0);
    EXPECT_GT(left_after, 0);
  }

  std::unique_ptr<test_support::MessageRecorder> messages;
  std::map<std::string, std::string> before;
  int rows_that_differ = 0;  // rows not done whose files are not byte for byte as before
  payroll::PostingFiles files;
  int32_t before_headers = 1, before_lines = 2;
};

TEST_F(PostingFaultsTest, EveryHostCallOfAnAutopostEmployeeFailing) {
  PayrollControl control;
  const auto read_control = [&] {
    ASSERT_EQ(read_payroll_control(files.employees, PostingProgram::automatic, control), 0);
  };
  every_call_failing("autopost employee", read_control, [&] { return post_employee_1(control); });
}

TEST_F(PostingFaultsTest, AStationKilledAtEveryHostCallOfAnAutopostEmployeeLeavesBeforeOrAfter) {
  PayrollControl control;
  const auto read_control = [&] {
    ASSERT_EQ(read_payroll_control(files.employees, PostingProgram::automatic, control), 0);
  };
  every_call_killed("autopost employee", read_control, [&] { post_employee_1(control); });
}

TEST_F(PostingFaultsTest, AStationKilledAtEveryHostCallOfAPayLineLeavesBeforeOrAfter) {
  every_call_killed(
      "pay line and linked deduction", [&] { read_header(); }, [&] { post_overtime_line(); });
}

// Station A (console 5) is killed before each host call of its overtime line with the
// linked deduction in turn; station B (console 0), running since before, then takes
// the employee, as Post Payroll does when the operator chooses it, and posts the same
// line. Taking the employee's lock rolls A's journal back first, so the files end as
// B's line alone gives them, or, when A was killed after its change was complete, as
// A's line and then B's: never with a part of A's.
TEST_F(PostingFaultsTest, ASecondStationTakingAKilledStationsEmployeeFindsItsChangeGoneAndItsOwnLineStands) {
  const auto reference = [&](int lines) {
    stop_station();
    restore(before);
    open();
    for (int i = 0; i < lines; ++i) {
      read_header();
      EXPECT_EQ(post_overtime_line(), Outcome::done);
    }
    stop_station();
    return data_files();
  };
  const std::map<std::string, std::string> b_alone = reference(1), a_then_b = reference(2);
  stop_station();
  restore(before);
  open();
  read_header();
  const int calls = test_support::host_calls_of([&] { post_overtime_line(); });
  stop_station();

  const char* termno = std::getenv("TERMNO");
  const std::string saved_termno = termno != nullptr ? termno : "";
  int killed = 0, gone = 0;
  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE("station A killed before call " + std::to_string(call));
    restore(before);
    open();  // station B is running
    const bool was_killed = test_support::run_killed_at_call(
        call,
        [&] {
          storage::close_station_journal();
          ::setenv("TERMNO", "5", 1);
          files::host_checks_reset_for_tests();
          open();
          ASSERT_EQ(storage::record_lock(1, files.employees), 0);
          read_header();
        },
        [&] { post_overtime_line(); });
    killed += was_killed;
    // B chooses employee 001001.
    ASSERT_EQ(storage::record_lock(1, files.employees), 0);
    read_header();
    EXPECT_EQ(post_overtime_line(), Outcome::done);
    storage::record_unlock(1, files.employees);
    stop_station();
    const std::map<std::string, std::string> now = data_files();
    EXPECT_TRUE(now == b_alone || now == a_then_b) << "B's line on a part of A's change";
    gone += now == b_alone;
    for (const std::string& line : check()) ADD_FAILURE() << line;
  }
  if (saved_termno.empty()) ::unsetenv("TERMNO");
  std::printf("second station: %d kills of station A, %d left A's change gone and B's line standing\n",
              killed, gone);
  EXPECT_EQ(killed, calls);
  EXPECT_GT(gone, 0);
}

TEST_F(PostingFaultsTest, AFailedEmployeeEndsTheRunAndTheNextIsNotPosted) {
  open();
  PayrollControl control;
  ASSERT_EQ(read_payroll_control(files.employees, PostingProgram::automatic, control), 0);
  const AutopostFiles autopost = fixture->autopost_files();
  AutopostSelection selection;
  selection.posting_date = kFriday;
  selection.what_to_post = 'B';
  RunObserver observer;
  RunSummary summary;
  {
    // The last write of 001001's posting: its header's totals after the deduction line.
    platform::ScopedHostFileFaults counting;
    ASSERT_EQ(AutopostRun(autopost, control, selection, kDateOfDay).post_employee(1, observer),
              EmployeeOutcome::posted);
    int last_write = 0;
    for (int call = 1; call <= counting.calls(); ++call)
      if (counting.kind_of(call) == platform::HostCall::kWrite) last_write = call;
    test_support::reset_storage_state();
    restore(before);
    open();
    platform::ScopedHostFileFaults faults;
    // The run's own calls before 001001 (the index search) come first.
    faults.fail_kind(
        platform::HostCall::kWrite, EIO,
        static_cast<int>(std::count(counting.kinds().begin(), counting.kinds().begin() + last_write,
                                    platform::HostCall::kWrite)));
    summary = AutopostRun(autopost, control, selection, kDateOfDay).run(observer);
  }
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::failed);
  EXPECT_EQ(summary.last_employee, "001001");
  EXPECT_EQ(summary.posted, 0);
  ASSERT_FALSE(messages->shown().empty());
  EXPECT_EQ(in_use(file_number::kHeaders), 1) << "001001's new header is taken back, 001002 gets none";
  EXPECT_EQ(in_use(file_number::kLines), 2);
  test_support::reset_storage_state();
  for (const std::string& line : check()) ADD_FAILURE() << line;
}

TEST_F(PostingFaultsTest, EveryHostCallOfAPayLineWithItsLinkedDeductionFailing) {
  every_call_failing(
      "pay line and linked deduction", [&] { read_header(); }, [&] { return post_overtime_line(); });
}

TEST_F(PostingFaultsTest, EveryHostCallOfANewDeductionLineFailing) {
  // Deduction 1 of department MACH: a new line at the head of the deduction chain,
  // before line 2.
  const EntryDecimals decimals{2, 2};
  every_call_failing(
      "new deduction line", [&] { read_header(); },
      [&] {
        DeductionLine deduction{{1, "MACH", "", "", "", 0}, 12.5, 0, "001001"};
        bool merged = true;
        if (post_deduction_line(files, 1, deduction, decimals, false, merged) != 0) return Outcome::failed;
        EXPECT_FALSE(merged);
        return Outcome::done;
      });
}

TEST_F(PostingFaultsTest, EveryHostCallOfADeductionLineMergedIntoItsIdenticalLineFailing) {
  const EntryDecimals decimals{2, 2};
  every_call_failing(
      "merged deduction line", [&] { read_header(); },
      [&] {
        DeductionLine deduction{{2, "MACH", "", "", "", 0}, 12.5, 0, "001001"};
        bool merged = false;
        if (post_deduction_line(files, 1, deduction, decimals, false, merged) != 0) return Outcome::failed;
        EXPECT_TRUE(merged);
        return Outcome::done;
      });
}

}  // namespace
}  // namespace posting

namespace posting {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun zpaycheck(const std::string& user_directory, const std::string& arguments) {
  const std::string command = "env -u AFILES -u APROGS -u TERMNO AUSER='" + user_directory + "' '" +
                              std::string(ZPAY_BIN_DIR) + "/zpaycheck' " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[512];
  while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) run.out.append(chunk, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// zpaycheck --repair on damage made here, outside the programs, byte by byte: the
// journal of a dead station (console 9) holding pay code 1 as it was before a change
// that garbled it; employee 001002's number changed in the employee file, so that the
// number index lacks its key and holds one too many; the deduction table's records in
// use one too many; a copy of pay line 1 in a free record of the line file, in no chain
// and uncounted (an orphan); header 1's gross pay 450 where its lines give 400 (its
// net pay, right for its lines, is left as it is). The check finds each; the repair says one line each; the check
// after it is clean. While a station has the files open, the repair refuses and writes
// nothing.
TEST_F(PostingFaultsTest, ZpaycheckRepairMendsWhatWasDamagedOutsideThePrograms) {
  open();
  const uint16_t code_length = files::open_file_slot(fixture->handle(file_number::kPayCodes))->record_length;
  const uint16_t line_length = files::open_file_slot(files.lines)->record_length;
  const uint16_t employee_length = files::open_file_slot(files.employees)->record_length;
  int32_t number = 1;
  ASSERT_EQ(storage::record_op(payroll::kData, number, files.headers, 'G'), 0);
  const double gross = 450;
  ASSERT_EQ(storage::set_field(payroll::kData, header_field::kGross, &gross, files.headers), 0);
  ASSERT_EQ(storage::record_op(payroll::kData, number, files.headers, 'P'), 0);
  stop_station();

  // While a station has the files open, the repair refuses (before the damage below,
  // which the station's own start would mend).
  const std::string headers_path = fixture->file_path(file_number::kHeaders);
  const std::string headers = read_whole(headers_path);
  {
    open();  // a station has the files open
    const ToolRun refused = zpaycheck(std::getenv("AUSER"), "--repair");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_NE(refused.out.find("nothing was repaired"), std::string::npos) << refused.out;
    stop_station();
    EXPECT_EQ(read_whole(headers_path), headers) << "a refused repair wrote";
  }

  const std::string codes_path = fixture->file_path(file_number::kPayCodes);
  std::string codes = read_whole(codes_path);
  const std::string code_1 = codes.substr(code_length, code_length);
  std::fill(codes.begin() + code_length + 8, codes.begin() + 2 * code_length, '#');
  write_whole(codes_path, codes);
  std::vector<uint8_t> journal(storage::journal_layout::kHeaderSize);
  storage::write_journal_header(journal.data(), 9);
  storage::append_file_entry(journal, {1, code_length, 'D', std::filesystem::absolute(codes_path).string()});
  storage::append_image_entry(journal, 1, code_length, reinterpret_cast<const uint8_t*>(code_1.data()),
                              code_length);
  write_whole(fixture->root() + "WORK/" + storage::journal_file_name("ZPAY", 9),
              std::string(journal.begin(), journal.end()));

  const std::string employees_path = fixture->file_path(file_number::kEmployees);
  std::string employees = read_whole(employees_path);
  const size_t at = employees.find("001002", 2 * employee_length);
  ASSERT_LT(at, 3u * employee_length);
  employees.replace(at, 6, "001003");
  write_whole(employees_path, employees);

  const std::string deductions_path = fixture->file_path(file_number::kDeductions);
  std::string deductions = read_whole(deductions_path);
  deductions[7] = static_cast<char>(deductions[7] + 1);
  write_whole(deductions_path, deductions);

  const std::string lines_path = fixture->file_path(file_number::kLines);
  std::string lines = read_whole(lines_path);
  lines.replace(3 * line_length, line_length, lines.substr(line_length, line_length));
  write_whole(lines_path, lines);

  const ToolRun found = zpaycheck(std::getenv("AUSER"), "");
  EXPECT_EQ(found.status, 1) << found.out;
  for (const char* finding : {"ZPAY09UJ.DAT console 9", "ZPAY0102.DAT record 2", "ZPAY0106.DAT header",
                              "ZPAY0114.DAT header", "ZPAY0113.DAT record 1 field 268"}) {
    EXPECT_NE(found.out.find(finding), std::string::npos) << finding << "\n" << found.out;
  }
  EXPECT_EQ(read_whole(lines_path), lines) << "zpaycheck without --repair wrote";

  const ToolRun repaired = zpaycheck(std::getenv("AUSER"), "--repair");
  EXPECT_EQ(repaired.status, 0) << repaired.out;
  for (const char* repair :
       {"repaired: Unfinished change of station 9 taken back",
        "repaired: ZPAY0106.DAT: records in use and highest in use recounted",
        "repaired: ZPAY0102.DAT: rebuilt from the records of ZPAY0101.DAT",
        "repaired: ZPAY0114.DAT record 3: an orphan, taken out",
        "repaired: ZPAY0113.DAT record 1: gross pay set to 400.0000 from its pay lines"}) {
    EXPECT_NE(repaired.out.find(repair), std::string::npos) << repair << "\n" << repaired.out;
  }
  EXPECT_EQ(read_whole(codes_path).substr(code_length, code_length), code_1)
      << "pay code 1 as the journal kept it";
  EXPECT_EQ(repaired.out.find("net pay"), std::string::npos) << repaired.out;
  const ToolRun after = zpaycheck(std::getenv("AUSER"), "");
  EXPECT_EQ(after.status, 0) << after.out;
}

// zpaycheck --repair relinking a chain where its links leave no doubt, on damage made
// here with the record manager outside the programs, each case from the company above
// (header 1: pay line 1 alone, 8 hours at 50.00, and deduction line 2, 100.00; gross
// 400, net 300, 8 regular hours):
//   - a pay line added as an insertion after line 1 adds it (its previous 1, next 0, 2
//     hours at 50.00) and counted, line 1's next and the header's tail not yet pointed
//     at it, the header's totals without it: linked, and the totals set from the lines:
//     gross 400 + 2 x 50 = 500, net 500 - 100 = 400, regular hours 8 + 2 = 10;
//   - the same for a header of the employee (after header 1, no lines);
//   - the header's pay line tail naming free record 7: set to 1;
//   - line 1's previous naming 2: set to 0, line 1 being the head;
//   - two such lines after line 1 (either could follow it): both taken out, nothing
//     linked, the totals as they were.
// After each repair zpaycheck is clean.
TEST_F(PostingFaultsTest, ZpaycheckRepairRelinksWhereTheLinksLeaveNoDoubt) {
  const auto add_line_after_1 = [this] {
    int32_t number = 1;
    ASSERT_EQ(storage::record_op(payroll::kData, number, files.lines, 'G'), 0);
    ASSERT_EQ(payroll::put_whole(files.lines, line_field::kPrevious, 1), 0);
    ASSERT_EQ(payroll::put_whole(files.lines, line_field::kNext, 0), 0);
    ASSERT_EQ(payroll::put_real(files.lines, line_field::kHours, 2.0), 0);
    ASSERT_EQ(storage::record_op(payroll::kData, number, files.lines, 'A'), 0);
  };
  const auto put_field = [this](int16_t handle, int32_t record, int16_t field, int32_t value) {
    ASSERT_EQ(storage::record_op(payroll::kData, record, handle, 'G'), 0);
    ASSERT_EQ(payroll::put_whole(handle, field, value), 0);
    ASSERT_EQ(storage::record_op(payroll::kData, record, handle, 'P'), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> repairs;  // lines the repair must print
    double gross, net, regular_hours;  // header 1 after the repair
    int32_t line_1_next, pay_tail, line_1_previous, last_header;
    bool nothing_linked = false;
  };
  const Case cases[] = {
      {"a pay line whose predecessor was not yet linked",
       add_line_after_1,
       {"repaired: ZPAY0114.DAT record 3: linked after record 1, its previous, at the end of ZPAY0113.DAT "
        "record 1's chain",
        "repaired: ZPAY0113.DAT record 1: gross pay set to 500.0000 from its pay lines",
        "repaired: ZPAY0113.DAT record 1: net pay set to 400.0000 from its lines"},
       500,
       400,
       10,
       3,
       3,
       0,
       1},
      {"a header whose predecessor was not yet linked",
       [this] {
         int32_t number = 1;
         ASSERT_EQ(storage::record_op(payroll::kData, number, files.headers, 'G'), 0);
         for (int16_t field : {header_field::kNext, header_field::kFirstPayLine, header_field::kLastPayLine,
                               header_field::kFirstDeductionLine, header_field::kLastDeductionLine})
           ASSERT_EQ(payroll::put_whole(files.headers, field, 0), 0);
         ASSERT_EQ(payroll::put_whole(files.headers, header_field::kPrevious, 1), 0);
         ASSERT_EQ(payroll::put_whole(files.headers, header_field::kPostingDate, kFriday), 0);
         for (int16_t field : {header_field::kRegularHours, header_field::kGross, header_field::kNet})
           ASSERT_EQ(payroll::put_real(files.headers, field, 0.0), 0);
         ASSERT_EQ(storage::record_op(payroll::kData, number, files.headers, 'A'), 0);
         ASSERT_EQ(number, 2);
       },
       {"repaired: ZPAY0113.DAT record 2: linked after record 1, its previous, at the end of ZPAY0101.DAT "
        "record 1's chain"},
       400,
       300,
       8,
       0,
       1,
       0,
       2},
      {"a tail naming a free record",
       [&] { put_field(files.headers, 1, header_field::kLastPayLine, 7); },
       {"repaired: ZPAY0113.DAT record 1: tail (field 9) set to 1, where its chain ends (was 7)"},
       400,
       300,
       8,
       0,
       1,
       0,
       1},
      {"a previous naming another record",
       [&] { put_field(files.lines, 1, line_field::kPrevious, 2); },
       {"repaired: ZPAY0114.DAT record 1: previous set to 0, the record before it in ZPAY0113.DAT record 1's "
        "chain (was 2)"},
       400,
       300,
       8,
       0,
       1,
       0,
       1},
      {"two lines that could follow line 1",
       [&] {
         add_line_after_1();
         add_line_after_1();
       },
       {"repaired: ZPAY0114.DAT record 3: an orphan, taken out",
        "repaired: ZPAY0114.DAT record 4: an orphan, taken out"},
       400,
       300,
       8,
       0,
       1,
       0,
       1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop_station();
    restore(before);
    open();
    c.damage();
    stop_station();
    const ToolRun found = zpaycheck(std::getenv("AUSER"), "");
    EXPECT_EQ(found.status, 1) << found.out;
    const ToolRun repaired = zpaycheck(std::getenv("AUSER"), "--repair");
    EXPECT_EQ(repaired.status, 0) << repaired.out;
    for (const std::string& line : c.repairs)
      EXPECT_NE(repaired.out.find(line), std::string::npos) << line << "\n" << repaired.out;
    if (c.nothing_linked) {
      EXPECT_EQ(repaired.out.find("linked after"), std::string::npos) << repaired.out;
    }
    const ToolRun after = zpaycheck(std::getenv("AUSER"), "");
    EXPECT_EQ(after.status, 0) << after.out;

    open();
    read_header();
    EXPECT_DOUBLE_EQ(payroll::real_field(files.headers, header_field::kGross), c.gross);
    EXPECT_DOUBLE_EQ(payroll::real_field(files.headers, header_field::kNet), c.net);
    EXPECT_DOUBLE_EQ(payroll::real_field(files.headers, header_field::kRegularHours), c.regular_hours);
    EXPECT_EQ(payroll::whole_field(files.headers, header_field::kLastPayLine), c.pay_tail);
    EXPECT_EQ(payroll::whole_field(files.headers, header_field::kNext), c.last_header == 2 ? 2 : 0);
    int32_t number = 1;
    ASSERT_EQ(storage::record_op(payroll::kData, number, files.lines, 'G'), 0);
    EXPECT_EQ(payroll::whole_field(files.lines, line_field::kNext), c.line_1_next);
    EXPECT_EQ(payroll::whole_field(files.lines, line_field::kPrevious), c.line_1_previous);
    number = 1;
    ASSERT_EQ(storage::record_op(payroll::kData, number, files.employees, 'G'), 0);
    EXPECT_EQ(payroll::whole_field(files.employees, employee_field::kLastHeader), c.last_header);
  }
}

}  // namespace
}  // namespace posting
