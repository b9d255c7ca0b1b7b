// Post Payroll on a real terminal, scenario by scenario: what the clerk types, and the
// posting records read back field by field afterwards. Expected figures are worked out
// by hand from the demo's tables (kit/src/demo.toml): rates at 4 decimals, amounts at
// 2. After every scenario zpaycheck finds the installation clean, so each posting's
// gross, net, tips and hours agree with its lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "payroll/payroll_fields.h"
#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {

using namespace payroll::fields;
namespace {

using namespace post_field;

class PostPayroll : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  void TearDown() override {
    const CommandResult check = run_zpaycheck(install);
    EXPECT_EQ(check.status, ExitStatus::exited(0)) << check.out << check.err;
    EXPECT_NE(check.out.find("ZPAY 01: clean"), std::string::npos) << check.out;
  }
  std::vector<HeaderSeen> postings_of(const std::string& employee) {
    PostingFiles files(install.root());
    return files.headers(employee);
  }

  DialogsInstallation install{{0, 1, 2, 3}};
};

// Employee 910001 (pay type 4: overtime after 8 hours a day) works 6 hours and then 4
// more on Wednesday: the second line keeps 2 hours to 15.00, and the next line offers
// the rest on the overtime pay code from 15.00 to 17.00.
TEST_F(PostPayroll, ALineIsCutAtTheDailyThresholdAndTheRestGoesToOvertime) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "7", .time_out = "13"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(2, {.code = "1", .time_in = "13", .time_out = "17"}));
  // The cut is shown on row 2, and row 3 offers the overtime code with the rest.
  EXPECT_TRUE(wait_for_text_at(station.terminal, 9, 28, "15.0000")) << station.terminal.dump();
  EXPECT_TRUE(wait_for_text_at(station.terminal, 9, 37, "  2.0000")) << station.terminal.dump();
  EXPECT_TRUE(wait_for_text_at(station.terminal, 10, 3, "2")) << station.terminal.dump();
  ASSERT_NO_FATAL_FAILURE(station.pay_line(3, {.code = ""}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(4));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910001");
  ASSERT_EQ(postings.size(), 1u);
  const HeaderSeen& p = postings[0];
  EXPECT_EQ(p.date, kPostingDay);
  EXPECT_EQ(p.source, "    AUTO");
  EXPECT_DOUBLE_EQ(p.weeks, 1);
  EXPECT_DOUBLE_EQ(p.work_days, 5);  // Wednesday to Tuesday, Monday to Friday
  ASSERT_EQ(p.pay.size(), 3u);
  struct Expected {
    int code;
    double in, out, hours, rate;
  };
  const Expected lines[] = {{1, 7, 13, 6, 20}, {1, 13, 15, 2, 20}, {2, 15, 17, 2, 30}};
  for (size_t k = 0; k < 3; ++k) {
    const LineSeen& l = p.pay[k];
    EXPECT_EQ(l.code, lines[k].code) << k;
    EXPECT_EQ(l.date, kWednesday) << k;
    EXPECT_DOUBLE_EQ(l.time_in, lines[k].in) << k;
    EXPECT_DOUBLE_EQ(l.time_out, lines[k].out) << k;
    EXPECT_DOUBLE_EQ(l.hours, lines[k].hours) << k;
    EXPECT_DOUBLE_EQ(l.rate, lines[k].rate) << k;
    EXPECT_EQ(l.rule, 'Y') << k;
    EXPECT_EQ(l.department, "ASSY") << k;
    EXPECT_EQ(l.compensation_code, "3632") << k;
    EXPECT_EQ(l.employee_number, "910001") << k;
  }
  EXPECT_DOUBLE_EQ(p.regular, 8);
  EXPECT_DOUBLE_EQ(p.overtime, 2);
  EXPECT_DOUBLE_EQ(p.gross, 220);  // 6 x 20 + 2 x 20 + 2 x 30
  EXPECT_DOUBLE_EQ(p.net, 220);
}

// Back from the lines to the posting and on again: the hours of the day are still
// counted, so the next line is cut at the threshold as before.
TEST_F(PostPayroll, TheHoursOfTheDayStillCountAfterGoingBackToThePosting) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "7", .time_out = "13"}));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(pay_code(2), "the next pay code"));
  station.terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(station.answer(kSource, "", "the posting's source"));
  ASSERT_NO_FATAL_FAILURE(station.answer(kDepartmentRequired, "", "department required"));
  // The entry goes on at the row it had reached.
  ASSERT_NO_FATAL_FAILURE(station.pay_line(2, {.code = "1", .time_in = "13", .time_out = "17"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(3, {.code = ""}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(4));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910001");
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].regular, 8);
  EXPECT_DOUBLE_EQ(postings[0].overtime, 2);
  ASSERT_EQ(postings[0].pay.size(), 3u);
  EXPECT_DOUBLE_EQ(postings[0].pay[1].time_out, 15);
}

TEST_F(PostPayroll, ClockTimesRunOverMidnight) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(
      station.pay_line(1, {.code = "1", .date = "12.17.26", .time_in = "22", .time_out = "6"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910001");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].pay.size(), 1u) << "8 hours: not past the daily threshold";
  const LineSeen& l = postings[0].pay[0];
  EXPECT_EQ(l.date, kThursday);
  EXPECT_DOUBLE_EQ(l.time_in, 22);
  EXPECT_DOUBLE_EQ(l.time_out, 6);
  EXPECT_DOUBLE_EQ(l.hours, 8);
  EXPECT_DOUBLE_EQ(postings[0].gross, 160);
}

// "I" steps through the work week: from the period's first day (Wednesday) to
// Thursday, Friday (the last work day), then Monday. The overtime of employee 910002
// (pay type 1), whose overtime pay code has no rate, is one and a half times 18.00.
TEST_F(PostPayroll, TheNextWorkDayAndTheOvertimeRateOfAnHourlyEmployee) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(1), "2", "the pay code"));
  ASSERT_TRUE(wait_for_text_at(station.terminal, 8, 8, "12.16.26")) << station.terminal.dump();
  for (const char* shown : {"12.17.26", "12.18.26", "12.21.26"}) {
    ASSERT_NO_FATAL_FAILURE(station.answer(work_date(1), "I", "the work date"));
    EXPECT_TRUE(wait_for_text_at(station.terminal, 8, 8, shown)) << station.terminal.dump();
  }
  station.terminal.type("\r");
  for (Position field : {kDepartment, kWorkOrder, kJobCode, kCompensationCode})
    ASSERT_NO_FATAL_FAILURE(station.answer(field, "", "the cost assignment"));
  ASSERT_NO_FATAL_FAILURE(station.answer(time_in(1), "8", "the time in"));
  ASSERT_NO_FATAL_FAILURE(station.answer(time_out(1), "11", "the time out"));
  ASSERT_NO_FATAL_FAILURE(station.answer(hours(1), "", "the hours"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(rate(1), "the rate"));
  EXPECT_TRUE(wait_for_text_at(station.terminal, 8, 46, "27.0000")) << station.terminal.dump();
  station.terminal.type("\r");
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_confirmation(1), "Y", "the confirmation"));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910002");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].pay.size(), 1u);
  const LineSeen& l = postings[0].pay[0];
  EXPECT_EQ(l.code, 2);
  EXPECT_EQ(l.date, kMonday);
  EXPECT_DOUBLE_EQ(l.hours, 3);
  EXPECT_DOUBLE_EQ(l.rate, 27);
  EXPECT_DOUBLE_EQ(postings[0].overtime, 3);
  EXPECT_DOUBLE_EQ(postings[0].gross, 81);
}

// Minimum wage 3.35 and rates at 2 decimals: employee 910003 (2.01 an hour) has 35
// hours of regular work, 5 of vacation and 100.00 of reported tips; 5 hours of
// overtime then take the tip credit min(3.35 x 0.4, 3.35 - 2.01) = 1.34 over the 40
// tipped of 45 hours: (5 x 2.01 + 40 x 3.35) / 45 = 3.2011, and 2.01 + 3.2011 / 2 =
// 3.61. The tips are reported, not paid: they stay out of gross pay.
TEST_F(PostPayroll, TheOvertimeRateTakesTheTipCredit) {
  {
    PostingFiles files(install.root());
    files.set_control_field(control_field::kRateDecimals, 2);
    files.set_control_field(control_field::kMinimumWage, 3.35);
  }
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910003"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .hours = "35"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(2, {.code = "7", .hours = "5"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(3, {.code = "11", .rate = "100"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(4, {.code = "2", .hours = "5"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(5));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910003");
  ASSERT_EQ(postings.size(), 1u);
  const HeaderSeen& p = postings[0];
  ASSERT_EQ(p.pay.size(), 4u);
  // In chain order: pay codes 1, 2, 7, 11.
  EXPECT_EQ(p.pay[1].code, 2);
  EXPECT_DOUBLE_EQ(p.pay[1].rate, 3.61);
  EXPECT_DOUBLE_EQ(p.pay[2].rate, 2.01) << "vacation at the base rate";
  EXPECT_EQ(p.pay[3].rule, 'N');
  EXPECT_DOUBLE_EQ(p.pay[3].rate, 100);
  EXPECT_DOUBLE_EQ(p.tips, 100);
  EXPECT_DOUBLE_EQ(p.regular, 40);  // kinds 0 and 5
  EXPECT_DOUBLE_EQ(p.overtime, 5);
  EXPECT_DOUBLE_EQ(p.gross, 98.45);  // 35 x 2.01 + 5 x 2.01 + 5 x 3.61
}

// The uniform allowance (pay code 8, 25.00) brings its linked deduction 7 (25.00 from
// the deduction table): a deduction line with the line's department and the
// employee's union, and net pay less it. A second allowance adds its deduction to the
// first line, and net pay falls by it again.
TEST_F(PostPayroll, ALinkedDeductionIsPostedWithItsPayLine) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "8"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  std::vector<HeaderSeen> postings = postings_of("910002");
  ASSERT_EQ(postings.size(), 1u);
  {
    const HeaderSeen& p = postings[0];
    ASSERT_EQ(p.pay.size(), 1u);
    EXPECT_EQ(p.pay[0].code, 8);
    EXPECT_DOUBLE_EQ(p.pay[0].rate, 25);
    ASSERT_EQ(p.deductions.size(), 1u);
    const LineSeen& d = p.deductions[0];
    EXPECT_EQ(d.kind, 1);
    EXPECT_EQ(d.code, 7);
    EXPECT_DOUBLE_EQ(d.amount1, 25);
    EXPECT_EQ(d.department, "SHIP");
    EXPECT_EQ(d.union_number, 2);
    EXPECT_EQ(d.compensation_code, "");
    EXPECT_EQ(d.employee_number, "910002");
    EXPECT_DOUBLE_EQ(p.gross, 25);
    EXPECT_DOUBLE_EQ(p.net, 0);
  }

  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910002", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "8"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());
  postings = postings_of("910002");
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0].pay.size(), 2u);
  ASSERT_EQ(postings[0].deductions.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].deductions[0].amount1, 50);
  EXPECT_DOUBLE_EQ(postings[0].gross, 50);
  EXPECT_DOUBLE_EQ(postings[0].net, 0);
}

// Employee 001005 is paid every two weeks (26 periods): its new posting's two weeks
// put the period's first day at 12.09.26, which is offered; a date before it or after
// the posting date is refused.
TEST_F(PostPayroll, ANewPostingOfTwoWeeksOffersItsFirstDayAndRefusesDatesOutsideIt) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "001005"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(1), "1", "the pay code"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(work_date(1), "the work date"));
  EXPECT_TRUE(wait_for_text_at(station.terminal, 8, 8, "12.09.26")) << station.terminal.dump();
  for (const char* outside : {"12.08.26", "12.23.26"}) {
    station.terminal.type(std::string(outside) + "\r");
    ASSERT_NO_FATAL_FAILURE(station.expect_message("The work date is outside the pay period"));
    ASSERT_NO_FATAL_FAILURE(station.expect_at(work_date(1), "the work date again"));
  }
  station.terminal.type("12.09.26\r");
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kDepartment, "the department"));
  station.terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(station.expect_at(work_date(1), "the work date"));
  station.terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(station.next_employee(1));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("001005");
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].weeks, 2);
  EXPECT_TRUE(postings[0].pay.empty());
}

// Employee 910004 has two entries for the retirement plan (5): 100.00 and 200.00 to
// date, and 30.00 a period within a limit of 320.00: 20.00 is offered. Medical
// insurance (4), for which it has no entry, offers the table's 45.00 and 120.00; a
// second identical line adds to the first. Union dues (6) offer 18.50 and no limit.
TEST_F(PostPayroll, DeductionLinesFromTheEntriesOrTheTableAndTheMergeOfAnIdenticalLine) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(true, "910004"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction(1), "5", "the deduction"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(amount1(1), "amount 1"));
  EXPECT_TRUE(wait_for_text_at(station.terminal, 8, 8, "20.00_")) << "in the amount decimals\n"
                                                                  << station.terminal.dump();
  station.terminal.type("\r");
  for (Position field : {amount2(1), deduction_department(1), deduction_work_order(1), deduction_job_code(1),
                         deduction_compensation_code(1), deduction_union(1)})
    ASSERT_NO_FATAL_FAILURE(station.answer(field, "", "the deduction line"));
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction_confirmation(1), "Y", "the confirmation"));
  ASSERT_NO_FATAL_FAILURE(station.deduction_line(2, {.number = "4"}));
  ASSERT_NO_FATAL_FAILURE(station.deduction_line(3, {.number = "4"}));
  ASSERT_NO_FATAL_FAILURE(station.deduction_line(4, {.number = "6", .amount1 = "9999"}));
  EXPECT_FALSE(station.terminal.find_text("passes the employee's limit")) << "no limit without an entry";
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction(5), "Q", "the deduction"));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910004");
  ASSERT_EQ(postings.size(), 1u);
  const HeaderSeen& p = postings[0];
  ASSERT_EQ(p.deductions.size(), 3u) << "the second line of 4 went into the first";
  struct Expected {
    int code;
    double amount1, amount2;
  };
  const Expected lines[] = {{4, 90, 240}, {5, 20, 0}, {6, 9999, 0}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(p.deductions[k].code, lines[k].code) << k;
    EXPECT_DOUBLE_EQ(p.deductions[k].amount1, lines[k].amount1) << k;
    EXPECT_DOUBLE_EQ(p.deductions[k].amount2, lines[k].amount2) << k;
    EXPECT_EQ(p.deductions[k].date, 0) << k;
  }
  EXPECT_DOUBLE_EQ(p.gross, 0);
  EXPECT_DOUBLE_EQ(p.net, -(90 + 20 + 9999));
}

TEST_F(PostPayroll, AClosedPostingTakesNoLines) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910005"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "8", .time_out = "16"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  const std::vector<HeaderSeen> before = postings_of("910005");
  ASSERT_EQ(before.size(), 1u);
  {
    PostingFiles files(install.root());
    files.close_header(before[0].record);
  }
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910005", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message("This posting is closed - no lines can be added"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kEmployeeNumber, "the employee again"));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> after = postings_of("910005");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].pay.size(), 1u);
  EXPECT_DOUBLE_EQ(after[0].gross, 120);
}

// Back from the lines to the posting, "*VOIDED*" as its source voids it; the next
// choice of the employee makes a new posting for the date after the voided one.
TEST_F(PostPayroll, AVoidedPostingIsFollowedByANewOne) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910006"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "8", .time_out = "16"}));
  station.terminal.key(Key::Up);
  ASSERT_NO_FATAL_FAILURE(station.answer(kSource, "*VOIDED*", "the posting's source"));
  ASSERT_NO_FATAL_FAILURE(station.answer(kDepartmentRequired, "", "department required"));
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910006", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "8", .time_out = "12"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910006");
  ASSERT_EQ(postings.size(), 2u);
  EXPECT_EQ(postings[0].source, "*VOIDED*");
  EXPECT_EQ(postings[1].source, "    AUTO");
  for (const HeaderSeen& p : postings) EXPECT_EQ(p.date, kPostingDay);
  ASSERT_EQ(postings[0].pay.size(), 1u);
  ASSERT_EQ(postings[1].pay.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].pay[0].hours, 8);
  EXPECT_DOUBLE_EQ(postings[1].pay[0].hours, 4);
  EXPECT_DOUBLE_EQ(postings[1].gross, 60);
}

// An employee index marked damaged (its header's byte 28 'Y', as an index whose own
// operation failed marks itself) is said as damaged with the index file's name, not
// as an employee that is not there.
TEST_F(PostPayroll, ADamagedEmployeeIndexIsSaidWithItsName) {
  const std::filesystem::path index = install.root() / "DATA" / "ZPAY0102.DAT";
  char usable = 0;
  auto mark = [&](char flag) {
    std::fstream file(index, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(28);
    if (flag == 'Y') file.get(usable);
    file.seekp(28);
    file.put(flag);
  };
  mark('Y');
  PostStation station(install, 0);
  ASSERT_TRUE(wait_for_text_at(station.terminal, 22, 0, kPostPayrollMenu)) << station.terminal.dump();
  station.terminal.type("P\r");
  ASSERT_NO_FATAL_FAILURE(station.answer(post_field::kPostingDate, "", "the posting date"));
  ASSERT_NO_FATAL_FAILURE(station.answer(post_field::kEmployeeNumber, "910001", "the employee"));
  EXPECT_TRUE(station.terminal.wait_for_text("The index is damaged: ZPAY0102.DAT"))
      << station.terminal.dump();
  EXPECT_FALSE(station.terminal.wait_for_text("Not found - please check", std::chrono::milliseconds(300)))
      << station.terminal.dump();
  mark(usable);
}

// Employee 910004's retirement plan (5): 300.00 to date and a limit of 320.00, 30.00 a
// period, so 20.00 is offered. A second line of it offers what is left with the first
// line counted, 0.00, and the merged line stays at 20.00 (the limit).
TEST_F(PostPayroll, ASecondLineOfADeductionCountsTheFirstTowardItsLimit) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(true, "910004"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.deduction_line(1, {.number = "5"}));
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction(2), "5", "the deduction"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(amount1(2), "amount 1"));
  EXPECT_TRUE(wait_for_text_at(station.terminal, 9, 8, "0.00_")) << station.terminal.dump();
  station.terminal.type("\r");
  for (Position field : {amount2(2), deduction_department(2), deduction_work_order(2), deduction_job_code(2),
                         deduction_compensation_code(2), deduction_union(2)})
    ASSERT_NO_FATAL_FAILURE(station.answer(field, "", "the deduction line"));
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction_confirmation(2), "Y", "the confirmation"));
  ASSERT_NO_FATAL_FAILURE(station.answer(deduction(3), "Q", "the deduction"));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910004");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].deductions.size(), 1u);
  EXPECT_DOUBLE_EQ(postings[0].deductions[0].amount1, 20);
  EXPECT_DOUBLE_EQ(postings[0].net, -20);
}

// A tip line pays its tipped hours at the tip rate and nothing besides, here as in
// Autopost Payroll. The tips pay code (4: tip rate 2.13, unit rate not prompted) is
// given a default rate of 5.00. A line of 8 hours of it comes to 8 x 2.13 = 17.04 on a
// new posting of an hourly employee (900008) and of a salaried one whose salary is
// prorated by the hours entered (900002: no 2400.00 / 40 x 8 on a tip line); and the
// automatic posting of 900008 for 12.18.26 pays each of its five lines of the same
// code with 8 tipped hours 17.04 as well: 5 x 8 x 9.00 + 5 x 17.04 = 445.20.
TEST_F(PostPayroll, ATipLineIsPaidItsHoursAtTheTipRateAsAutopostPaysIt) {
  {
    PostingFiles files(install.root());
    ASSERT_TRUE(files.ok());
    files.set_pay_code_real(4, pay_code_field::kDefaultRate, 5.00);
  }
  auto expect_tip_line = [](const LineSeen& l) {
    EXPECT_EQ(l.code, 4);
    EXPECT_EQ(l.rule, 'T');
    EXPECT_DOUBLE_EQ(l.rate, 0) << "the default rate is no part of a tip line's pay";
    EXPECT_DOUBLE_EQ(l.units, 8);
    EXPECT_DOUBLE_EQ(l.unit_rate, 2.13);
  };
  PostStation station(install, 0);
  for (const char* employee : {"900008", "900002"}) {
    SCOPED_TRACE(employee);
    ASSERT_NO_FATAL_FAILURE(station.start(false, employee));
    ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
    ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "4", .hours = "8"}));
    ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
    ASSERT_NO_FATAL_FAILURE(station.back_to_menu());
    const std::vector<HeaderSeen> postings = postings_of(employee);
    ASSERT_EQ(postings.size(), 1u);
    ASSERT_EQ(postings[0].pay.size(), 1u);
    expect_tip_line(postings[0].pay[0]);
    EXPECT_DOUBLE_EQ(postings[0].gross, 17.04);
  }

  Terminal autopost(install.station(1, "ZPAY0302.EXE", "ZPAY1302.OVR"));
  ASSERT_TRUE(run_autopost(autopost, {.from = "900008", .to = "900008"})) << autopost.dump();
  const std::vector<HeaderSeen> postings = postings_of("900008");
  ASSERT_EQ(postings.size(), 2u);
  const HeaderSeen& automatic = postings[0];  // 12.18.26, before Post Payroll's 12.22.26
  ASSERT_EQ(automatic.pay.size(), 10u);
  for (size_t n = 5; n < automatic.pay.size(); ++n) expect_tip_line(automatic.pay[n]);
  EXPECT_DOUBLE_EQ(automatic.gross, 445.20);
}

// A clock time is refused only above 24 hours: -25.00 is taken, 25.00 is not.
TEST_F(PostPayroll, AClockTimeIsRefusedOnlyAboveTwentyFourHours) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  for (const char* item : {"1", "", "", "", "", ""})
    ASSERT_NO_FATAL_FAILURE(station.terminal.type(std::string(item) + "\r"));
  ASSERT_NO_FATAL_FAILURE(station.answer(time_in(1), "-25", "the time in"));
  ASSERT_NO_FATAL_FAILURE(station.answer(time_out(1), "25", "the time out"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message("Invalid Entry"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(time_out(1), "the time out again"));
}

// A pay code whose hours-times-rate switch holds a lower-case "y" is no hours-times-
// rate code: the line stores "y" and pays its rate as a flat amount, as the audits
// and zpaycheck read it.
TEST_F(PostPayroll, TheHoursTimesRateSwitchIsTakenAsStored) {
  {
    PostingFiles files(install.root());
    files.set_pay_code_char(1, pay_code_field::kHoursTimesRate, 'y');
  }
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "8", .time_out = "12"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(2));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910001");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].pay.size(), 1u);
  EXPECT_EQ(postings[0].pay[0].rule, 'y');
  EXPECT_DOUBLE_EQ(postings[0].pay[0].hours, 4);
  EXPECT_DOUBLE_EQ(postings[0].gross, 20) << "the rate 20.00, not 4 x 20.00";
}

// The rest of a line cut at the daily threshold (910001: 6 hours, then 13.00 to 17.00
// on Wednesday) moved to Thursday: its time in becomes 0, as for any line whose work
// date is changed; its hours stay the 2 carried over.
TEST_F(PostPayroll, AContinuationLineMovedToAnotherDayStartsAtTimeZero) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "7", .time_out = "13"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(2, {.code = "1", .time_in = "13", .time_out = "17"}));
  ASSERT_NO_FATAL_FAILURE(station.pay_line(3, {.code = "", .date = "12.17.26"}));
  ASSERT_NO_FATAL_FAILURE(station.next_employee(4));
  ASSERT_NO_FATAL_FAILURE(station.back_to_menu());

  const std::vector<HeaderSeen> postings = postings_of("910001");
  ASSERT_EQ(postings.size(), 1u);
  ASSERT_EQ(postings[0].pay.size(), 3u);
  const LineSeen& l = postings[0].pay[2];
  EXPECT_EQ(l.code, 2);
  EXPECT_EQ(l.date, kThursday);
  EXPECT_DOUBLE_EQ(l.time_in, 0);
  EXPECT_DOUBLE_EQ(l.time_out, 17);
  EXPECT_DOUBLE_EQ(l.hours, 2);
}

}  // namespace
}  // namespace e2e
