// Post Payroll as a clerk uses it on the demo company (clock at 12.22.26): what is no
// date is refused where it is typed and the date offered stands again; a name typed in
// any case finds its employee; going back and "Q" leave the screens of the mode as they
// were painted, with nothing of the last employee on them; letters in a number field
// are refused; amounts show the company's decimals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(PostPayrollClerk, ATypedNameFindsTheFirstEmployeeWhoseNameBeginsWithItInAnyCase) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_NO_FATAL_FAILURE(station.to_employee(false));
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, "@", "the employee: by name"));
  // The demo keeps its names as "Hand, Both Limits Met"; the field types capitals.
  const struct {
    const char* typed;
    const char* number;
    const char* name;
  } cases[] = {
      {"Hand", "900007", "Hand, Both Limits Met"},
      {"hand, loan n", "900005", "Hand, Loan Near Limit"},
      {"DUBOIS", "", "Dubois, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeName, c.typed, "the name"));
    ASSERT_NO_FATAL_FAILURE(station.expect_at(kSource, "the posting's source"));
    EXPECT_TRUE(wait_for_text_at(t, kEmployeeName.row, kEmployeeName.col, c.name)) << t.dump();
    if (*c.number != '\0') {
      EXPECT_EQ(row_part(t, kEmployeeNumber.row, kEmployeeNumber.col, 6), c.number);
    }
    t.key(Key::Up);
  }
  ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeName, "Zzz", "the name"));
  ASSERT_NO_FATAL_FAILURE(station.expect_message("Not found"));
}

// Going back from the posting, and "Q" at a line, in both modes: the captions stand as
// the mode painted them and nothing of the last employee stays on the screen.
TEST_F(PostPayrollClerk, BackAndQLeaveTheCaptionsAndNothingOfTheLastEmployee) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  for (const bool deductions : {true, false}) {
    SCOPED_TRACE(deductions ? "deductions" : "pay");
    ASSERT_TRUE(wait_for_text_at(t, 22, 0, kPostPayrollMenu)) << t.dump();
    t.type(deductions ? "D\r" : "P\r");
    ASSERT_NO_FATAL_FAILURE(station.expect_at(kPostingDate, "the posting date"));
    std::vector<std::string> painted;
    for (int row = 2; row <= 7; ++row) painted.push_back(t.row(row));
    auto expect_painted = [&](const char* when) {
      ASSERT_TRUE(t.wait_for([&] {
        for (int row = 2; row <= 7; ++row) {
          if (row == 2) continue;  // the posting date stands on row 2
          if (t.row(row) != painted[static_cast<size_t>(row - 2)]) return false;
        }
        return t.row(2).find("Name:") != std::string::npos && t.row(2).find("Name: ") == std::string::npos;
      })) << when
          << "\n"
          << t.dump();
    };
    // An employee without a posting for the date: its posting's header is asked for.
    const std::string employee = deductions ? "001004" : "001006";
    t.type("\r");
    ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, employee, "the employee"));
    ASSERT_NO_FATAL_FAILURE(station.expect_at(kSource, "the posting's source"));
    t.key(Key::Up);
    ASSERT_NO_FATAL_FAILURE(station.expect_at(kEmployeeNumber, "the employee"));
    ASSERT_NO_FATAL_FAILURE(expect_painted("back from the posting"));
    ASSERT_NO_FATAL_FAILURE(station.answer(kEmployeeNumber, employee, "the employee"));
    ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
    ASSERT_NO_FATAL_FAILURE(station.next_employee(1));
    ASSERT_NO_FATAL_FAILURE(expect_painted("after Q"));
    ASSERT_NO_FATAL_FAILURE(station.back_to_menu());
  }
}

TEST_F(PostPayrollClerk, LettersInATimeOrTheHoursAreRefused) {
  PostStation station(install, 0);
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  // Pay code 1 asks for the clock times and the hours.
  for (const char* step : {"1", "", "", "", "", ""}) station.terminal.type(std::string(step) + "\r");
  const Position items[] = {time_in(1), time_out(1), hours(1)};
  const char* accepted[] = {"8", "12", "4"};
  for (size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NO_FATAL_FAILURE(station.answer(items[i], "abc", "the item"));
    ASSERT_NO_FATAL_FAILURE(station.expect_message("ZPAY14:02.02:146/62R-Invalid Entry - Try Again."));
    ASSERT_NO_FATAL_FAILURE(station.answer(items[i], accepted[i], "the item again"));
  }
  ASSERT_NO_FATAL_FAILURE(station.expect_at(rate(1), "the rate"));
  EXPECT_NE(row_part(station.terminal, hours(1).row, hours(1).col, 8).find("4.0000"), std::string::npos)
      << station.terminal.dump();
}

// Amounts show the company's amount decimals (2 in the demo), rates their own (4).
TEST_F(PostPayrollClerk, AmountsShowTheAmountDecimalsAndRatesTheirOwn) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_NO_FATAL_FAILURE(station.start(false, "910002"));
  ASSERT_NO_FATAL_FAILURE(station.accept_new_posting());
  // 4 hours at the standing rate of 18.00.
  ASSERT_NO_FATAL_FAILURE(station.pay_line(1, {.code = "1", .time_in = "8", .time_out = "12"}));
  EXPECT_TRUE(t.wait_for([&] {
    return t.row(4) == "  Gross:         72.00    Net:         72.00    Tips:          0.00";
  })) << "the posting's amounts in 2 decimals\n"
      << t.dump();
  EXPECT_NE(row_part(t, rate(1).row, rate(1).col, 10).find("18.0000"), std::string::npos)
      << "the rate in its 4\n"
      << t.dump();
}

// F1 in each field of the frame shows that field's text (the line rows' fields are
// walked in post_payroll_keys_test.cpp).
TEST_F(PostPayrollClerk, FunctionKeyOneShowsTheTextOfEachFieldOfTheFrame) {
  PostStation station(install, 0);
  Terminal& t = station.terminal;
  ASSERT_TRUE(wait_for_text_at(t, 22, 0, kPostPayrollMenu)) << t.dump();
  t.type("P\r");
  const struct {
    Position field;
    const char* help;  // a part of its text (kit/src/help/payroll.toml)
    const char* answer;
  } fields[] = {
      {kPostingDate, "The posting date: the last day of the pay period", ""},
      {kEmployeeNumber, "The employee number. RTN alone shows the next", "@"},
      {kEmployeeName, "The employee's name", "hand, tips"},
      {kSource, "Where the posting comes from", ""},
      {kDepartmentRequired, "every deduction line of this posting needs a department", ""},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.help);
    ASSERT_NO_FATAL_FAILURE(station.expect_at(f.field, f.help));
    t.key(Key::F1);
    ASSERT_TRUE(t.wait_for_text("Touch any key to continue:")) << t.dump();
    EXPECT_TRUE(t.wait_for_text(f.help)) << t.dump();
    EXPECT_FALSE(t.find_text("Standard keys")) << "the field's own text, not the keys'";
    t.type(" ");
    ASSERT_TRUE(t.wait_for([&] { return !t.find_text("Touch any key to continue:"); })) << t.dump();
    ASSERT_NO_FATAL_FAILURE(station.answer(f.field, f.answer, f.help));
  }
}

}  // namespace
}  // namespace e2e
