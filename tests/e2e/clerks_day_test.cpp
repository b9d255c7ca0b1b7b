// A payroll clerk's whole day on the demo company, through the real screens: the week
// ending 12.18.26 is autoposted; in Post Payroll one employee is found by the first
// letters of the last name typed in lower case ("dubo": 001004, Dubois, Dmitri) and a
// pay line is added to the autoposted posting, another employee's posting is voided
// (chosen by number), and a deduction line is added to the first employee's posting
// and changed by a second identical line that adds to it; then the cost-center,
// work-order and workers' compensation audits are printed each to a report file, and
// the figures read from the files agree with what the posting records say the audits
// must total (the voided posting left out), the changed line printed once with its
// amounts summed, each report's notice saying where it went; the extraction and then
// the sort show how far they are on the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/private_file.h"
#include "tests/e2e/audit_expected.h"
#include "tests/e2e/dialogs_installation.h"
#include "tests/e2e/post_payroll_scenario.h"
#include "tests/e2e/posting_files.h"

namespace e2e {
namespace {

constexpr int kConsole = 0;
constexpr const char* kWorker = "001004";
constexpr const char* kWorkerName = "Dubois, Dmitri";
constexpr const char* kVoided = "001005";

class ClerksDay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }

  // From the device question to the menu again, the report in `name` of the
  // installation's folder, and the menu's notice of it.
  void print_to_file(Terminal& station, const std::string& name, const std::string& menu) {
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
    station.type("F\r" + name + "\r");
    ASSERT_TRUE(at_prompt(station, menu)) << station.dump();
    const std::string notice =
        "Report in " + (std::filesystem::canonical(install.root()) / name).string() + ": ";
    EXPECT_TRUE(station.wait_for([&] { return station.row(23).rfind(notice, 0) == 0; })) << station.dump();
  }
  static std::string enters(int count) { return std::string(static_cast<size_t>(count), '\r'); }

  DialogsInstallation install{{kConsole}};
};

TEST_F(ClerksDay, AutopostPostVoidAndPrintEveryAudit) {
  {
    Terminal autopost(install.station(kConsole, "ZPAY0302.EXE", "ZPAY1302.OVR"));
    ASSERT_TRUE(run_autopost(autopost, {})) << autopost.dump();
  }
  {
    PostStation post(install, kConsole);
    // A pay line of 4 hours on a work order, on the worker's autoposted week; the
    // worker found by the first letters of the last name, typed in lower case.
    ASSERT_NO_FATAL_FAILURE(post.to_employee(false));
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kEmployeeNumber, "@", "the employee: by name"));
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kEmployeeName, "dubo", "the worker's name"));
    ASSERT_NO_FATAL_FAILURE(post.expect_at(post_field::pay_code(1), "the worker's lines"));
    EXPECT_TRUE(wait_for_text_at(post.terminal, post_field::kEmployeeName.row, post_field::kEmployeeName.col,
                                 kWorkerName))
        << post.terminal.dump();
    EXPECT_EQ(row_part(post.terminal, post_field::kEmployeeNumber.row, post_field::kEmployeeNumber.col, 6),
              kWorker);
    ASSERT_NO_FATAL_FAILURE(
        post.pay_line(1, {.code = "1", .work_order = "WO-1001", .time_in = "8", .time_out = "12"}));
    // The next employee is asked by name again; "@" turns the lookup back to numbers.
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::pay_code(2), "Q", "the line's code"));
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kEmployeeName, "@", "the employee: by number"));
    // The other employee's posting voided from its source.
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kEmployeeNumber, kVoided, "the employee to void"));
    ASSERT_NO_FATAL_FAILURE(post.expect_at(post_field::pay_code(1), "the voided employee's lines"));
    post.terminal.key(Key::Up);
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kSource, "*VOIDED*", "the posting's source"));
    ASSERT_NO_FATAL_FAILURE(post.answer(post_field::kDepartmentRequired, "", "department required"));
    ASSERT_NO_FATAL_FAILURE(post.back_to_menu());
    ASSERT_NO_FATAL_FAILURE(post.start(true, kWorker));
    // A deduction line of 20.00 and 10.00 on the worker's cost center, then the line
    // changed: a second line of the same deduction on the same cost assignment adds its
    // 15.00 and 5.00 to the first, which comes to 35.00 and 15.00.
    ASSERT_NO_FATAL_FAILURE(
        post.deduction_line(1, {.number = "5", .amount1 = "20", .amount2 = "10", .department = "SHIP"}));
    ASSERT_NO_FATAL_FAILURE(
        post.deduction_line(2, {.number = "5", .amount1 = "15", .amount2 = "5", .department = "SHIP"}));
    ASSERT_NO_FATAL_FAILURE(post.next_employee(3));
    ASSERT_NO_FATAL_FAILURE(post.back_to_menu());
    // The clerk leaves to the payroll menu (no station is left killed behind).
    post.terminal.type("Q\r");
    ASSERT_TRUE(post.terminal.wait_for_text(kPayrollMenuPrompt)) << post.terminal.dump();
  }
  {
    PostingFiles files(install.root());
    const std::vector<HeaderSeen> worker = files.headers(kWorker), voided = files.headers(kVoided);
    ASSERT_EQ(worker.size(), 1u);
    ASSERT_EQ(voided.size(), 1u);
    EXPECT_EQ(voided[0].source, "*VOIDED*");
    EXPECT_TRUE(std::any_of(worker[0].pay.begin(), worker[0].pay.end(), [](const LineSeen& line) {
      return line.hours == 4 && line.work_order == "WO-1001";
    }));
    std::vector<std::pair<double, double>> retirement;
    for (const LineSeen& line : worker[0].deductions)
      if (line.code == 5) retirement.emplace_back(line.amount1, line.amount2);
    EXPECT_EQ(retirement, (std::vector<std::pair<double, double>>{{35, 15}}))
        << "the second line went into the first";
  }
  {
    // Read through, the files let console 0's undo journal go: the audit station of
    // console 0 owns its journal at its start instead of waiting for it.
    platform::PrivateFile journal;
    ASSERT_TRUE(journal.open((install.root() / "WORK" / "ZPAY00UJ.DAT").string(), false));
    EXPECT_FALSE(journal.owned_elsewhere());
  }
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1002.OVR"));
    ASSERT_TRUE(at_prompt(station, kZpay10Menu)) << station.dump();
    station.type("C\r" + enters(1 + 2 + 4 + 2 + 2 + 1));
    ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
    const size_t before_extraction = station.mark();
    // The sort shows its phase and how many records it is through on the status line,
    // and nowhere else; it clears the line before the audit comes back.
    station.watch_for([&] {
      const std::string status = station.row(23);
      const std::optional<Position> shown = station.find_text("SORT Ver.");
      return status.rfind("SORT Ver. 02.01  Phase   ", 0) == 0 && status.ends_with(" records") &&
             shown->row == 23;
    });
    const auto confirmed = std::chrono::steady_clock::now();
    station.type("Y\r");
    // A few hundred lines are selected and sorted well within the three seconds a
    // station gives another process that holds its journal.
    ASSERT_TRUE(at_prompt(station, "Select- Screen,Printer")) << station.dump();
    EXPECT_LT(std::chrono::steady_clock::now() - confirmed, std::chrono::seconds(3));
    ASSERT_NO_FATAL_FAILURE(print_to_file(station, "DAYCC.TXT", kZpay10Menu));
    // The extraction said how far it was on the status line.
    const std::string shown = station.bytes_since(before_extraction);
    EXPECT_NE(shown.find("Selecting posting lines: "), std::string::npos);
    EXPECT_NE(shown.find(" selected"), std::string::npos);
    EXPECT_TRUE(station.seen()) << "the sort's count on the status line";
    EXPECT_EQ(station.find_text("SORT Ver."), std::nullopt) << station.dump();
    station.type("W\r" + enters(1 + 2 + 4 + 2 + 2 + 1) + "Y\rY\rY\r");
    ASSERT_TRUE(at_prompt(station, "ARE YOU SURE")) << station.dump();
    station.type("Y\r");
    ASSERT_NO_FATAL_FAILURE(print_to_file(station, "DAYWO.TXT", kZpay10Menu));
  }
  {
    Terminal station(install.station(kConsole, "ZPAY0202.EXE", "ZPAY1102.OVR"));
    ASSERT_TRUE(at_prompt(station, kZpay11Menu)) << station.dump();
    station.type("W\r" + enters(1 + 2 + 4));
    ASSERT_NO_FATAL_FAILURE(print_to_file(station, "DAYWC.TXT", kZpay11Menu));
  }

  PayrollFiles payroll(install.root());
  const struct {
    const char* file;
    Audit audit;
  } reports[] = {{"DAYCC.TXT", Audit::kCostCenter},
                 {"DAYWO.TXT", Audit::kWorkOrder},
                 {"DAYWC.TXT", Audit::kCompensation}};
  for (const auto& report : reports) {
    SCOPED_TRACE(report.file);
    const Expected expected = expected_audit(payroll, report.audit);
    const std::vector<std::string> lines = report_lines(install.root() / report.file);
    EXPECT_EQ(words_after(lines, "Report Totals", 1),
              (std::vector<std::string>{"Hours", fixed(expected.hours, 4), "Units", fixed(expected.units, 3),
                                        "Pay", "Amount", fixed(expected.line_amount, 2)}));
    const size_t amounts = report.audit == Audit::kCompensation ? 2 : 3;
    EXPECT_EQ(words_after(lines, "Report Totals", amounts),
              (std::vector<std::string>{"Amount", "1", fixed(expected.amount1, 2), "Amount", "2",
                                        fixed(expected.amount2, 2)}));
  }
  // The worker's line typed by hand is in the cost-center audit, among the employee's
  // lines, on its work order.
  const std::vector<std::string> lines = report_lines(install.root() / "DAYCC.TXT");
  // So is the changed deduction line, once, with its amounts as changed.
  bool typed_line = false, in_worker = false;
  std::vector<std::vector<std::string>> retirement;
  for (const std::string& line : lines) {
    if (line.rfind("Employee ", 0) == 0) in_worker = line.find(kWorker) != std::string::npos;
    const std::vector<std::string> words = words_of(line);
    if (in_worker && words.size() > 2 && words[1] == "WO-1001" && words[2] == "8.0000") typed_line = true;
    if (in_worker && !words.empty() && words[0] == "005") retirement.push_back(words);
  }
  EXPECT_TRUE(typed_line);
  EXPECT_EQ(retirement, (std::vector<std::vector<std::string>>{{"005", "SHIP", "35.00", "15.00"}}));
  const CommandResult check = run_zpaycheck(install);
  EXPECT_EQ(check.status, ExitStatus::exited(0)) << check.out << check.err;
}

}  // namespace
}  // namespace e2e
