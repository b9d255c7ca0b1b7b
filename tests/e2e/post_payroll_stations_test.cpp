// Post Payroll at several stations of one company: two stations enter lines for two
// employees at once, line by line in turn; a third asks for an employee another station
// holds and is told so (the lock status, naming the employee) and asked again, and takes the employee once
// it is free. Nothing is lost or doubled: each posting holds its lines, zpaycheck is
// clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

TEST(PostPayrollStations, TwoStationsPostForTwoEmployeesAndAThirdWaitsForItsEmployee) {
  DialogsInstallation install{{1, 2, 3}};
  ASSERT_EQ(install.error(), "");
  PostStation first(install, 1), second(install, 2), third(install, 3);
  ASSERT_NO_FATAL_FAILURE(first.start(false, "910001"));
  ASSERT_NO_FATAL_FAILURE(second.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(first.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(second.accept_new_posting());
  for (int row = 1; row <= 2; ++row) {
    const std::string date = row == 1 ? "12.16.26" : "12.17.26";
    ASSERT_NO_FATAL_FAILURE(
        first.pay_line(row, {.code = "1", .date = date, .time_in = "8", .time_out = "16"}));
    ASSERT_NO_FATAL_FAILURE(
        second.pay_line(row, {.code = "1", .date = date, .time_in = "9", .time_out = "13"}));
  }

  ASSERT_NO_FATAL_FAILURE(third.start(false, "910001"));
  // The message names the employee and the console that holds it, not the employee file.
  ASSERT_TRUE(third.terminal.wait_for_text("Record in use at another station: console 1, employee 910001"))
      << third.terminal.dump();
  third.terminal.type(" ");
  ASSERT_NO_FATAL_FAILURE(third.expect_at(kEmployeeNumber, "the employee again"));

  ASSERT_NO_FATAL_FAILURE(first.next_employee(3));
  ASSERT_NO_FATAL_FAILURE(second.next_employee(3));
  // Free now: the third station finds the posting and adds a line to it.
  ASSERT_NO_FATAL_FAILURE(third.answer(kEmployeeNumber, "910001", "the employee"));
  ASSERT_NO_FATAL_FAILURE(
      third.pay_line(1, {.code = "1", .date = "12.18.26", .time_in = "8", .time_out = "12"}));
  ASSERT_NO_FATAL_FAILURE(third.next_employee(2));
  for (PostStation* station : {&first, &second, &third}) ASSERT_NO_FATAL_FAILURE(station->back_to_menu());

  const CommandResult check = run_zpaycheck(install);
  EXPECT_EQ(check.status, ExitStatus::exited(0)) << check.out << check.err;
  EXPECT_NE(check.out.find("ZPAY 01: clean"), std::string::npos) << check.out;
  PostingFiles files(install.root());
  const std::vector<HeaderSeen> one = files.headers("910001");
  const std::vector<HeaderSeen> two = files.headers("910002");
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 1u);
  ASSERT_EQ(one[0].pay.size(), 3u);
  ASSERT_EQ(two[0].pay.size(), 2u);
  const int32_t dates[] = {kWednesday, kThursday, kFriday};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(one[0].pay[k].date, dates[k]) << k;
    EXPECT_EQ(one[0].pay[k].employee_number, "910001") << k;
  }
  for (const LineSeen& l : two[0].pay) EXPECT_EQ(l.employee_number, "910002");
  EXPECT_DOUBLE_EQ(one[0].regular, 20);
  EXPECT_DOUBLE_EQ(one[0].gross, 400);  // 20 hours at 20.00
  EXPECT_DOUBLE_EQ(two[0].regular, 8);
  EXPECT_DOUBLE_EQ(two[0].gross, 144);  // 8 hours at 18.00
}

}  // namespace
}  // namespace e2e
