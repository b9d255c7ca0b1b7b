// Post Payroll as a clerk uses it on the demo company (clock at 12.22.26): what is no
// date is refused where it is typed and the date offered stands again; a name typed in
// any case finds its employee; going back and "Q" leave the screens of the mode as they
// were painted, with nothing of the last employee on them; letters in a number field
// are refused; amounts show the company's decimals.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/post_payroll_scenario.h"

namespace e2e {
namespace {

using namespace post_field;

constexpr const char* kInvalidEntry = "ZPAY14:02.02:76/62R-Invalid Entry - Try Again.";

class PostPayrollClerk : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  DialogsInstallation install{{0}};
};

TEST_F(PostPayrollClerk, WhatIsNoDateIsRefusedWhereItIsTypedAndTheOfferedDateStandsAgain) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_TRUE(wait_for_text_at(t, 22, 0, kPostPayrollMenu)) << t.dump();
  t.type("P\r");
  ASSERT_NO_FATAL_FAILURE(station.answer(kPostingDate, "13/45/26", "the posting date"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message(kInvalidEntry));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kPostingDate, "the posting date again"));
  EXPECT_TRUE(wait_for_text_at(t, kPostingDate.row, kPostingDate.col, "12.22.26")) << t.dump();
  // RTN takes the date offered.
  ASSERT_NO_FATAL_FAILURE(station.answer(kPostingDate, "", "the posting date"));
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "910002", "the employee"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  ASSERT_NO_FATAL_FAILURE(station.answer(pay_code(1), "1", "the pay code"));
  ASSERT_NO_FATAL_FAILURE(station.answer(work_date(1), "13/45/26", "the work date"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message("Not a date: type the work date as MM/DD/YY"));
  ASSERT_NO_FATAL_FAILURE(station.answer(work_date(1), "12.01.26", "the work date"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message("The work date is outside the pay period"));
  ASSERT_NO_FATAL_FAILURE(station.answer(work_date(1), "12.21.26", "the work date"));
  ASSERT_NO_FATAL_FAILURE(station.expect_at(kDepartment, "the department"));
}

}  // namespace
}  // namespace e2e
