// The exit line on a real terminal: control-Z at the start of a form field shows it on
// row 23 with the cursor on its field-fill character; any other key beeps and asks
// again; "A" goes back to the field, "M" to the payroll menu, "P" to the main menu,
// and "Q" clears the screen and ends the process with status 0, the terminal restored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

constexpr const char* kExitLine = "Abort exit, Quit, Product menu, Module menu:";

// Where an answer leads.
enum class Leads { BackToTheField, PayrollMenu, MainMenu, End };

struct ExitAnswer {
  const char* name;
  const char* key;
  Leads leads;
};
void PrintTo(const ExitAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

class ExitLine : public DialogsDemoTest, public ::testing::WithParamInterface<ExitAnswer> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogsDemoTest::SetUp());
    ASSERT_TRUE(open_sample_form(station)) << station.dump();
    station.key(Key::CtrlZ);
    ASSERT_NO_FATAL_FAILURE(expect_exit_line());
  }
  // The prompt ends with the station's field-fill character and a backspace.
  void expect_exit_line() {
    ASSERT_TRUE(wait_for_text_at(station, 23, 0, std::string(kExitLine) + "_")) << station.dump();
    ASSERT_TRUE(wait_for_cursor(station, {23, 44})) << station.dump();
  }
};

TEST_P(ExitLine, AnyOtherKeyBeepsAndTheAnswerLeadsWhereItSays) {
  const int bells = station.bells();
  station.type("x");
  ASSERT_TRUE(station.wait_for([&] { return station.bells() > bells; })) << station.dump();
  ASSERT_NO_FATAL_FAILURE(expect_exit_line());

  station.type(GetParam().key);
  switch (GetParam().leads) {
    case Leads::BackToTheField:
      ASSERT_TRUE(station.wait_for([&] { return station.row(23).empty(); })) << station.dump();
      ASSERT_TRUE(wait_for_cursor(station, kFromEmployeeField)) << station.dump();
      station.type("abc\r");  // the field goes on as before (an upper-case field)
      EXPECT_TRUE(wait_for_text_at(station, kFromEmployeeField.row, kFromEmployeeField.col, "ABC   "))
          << station.dump();
      EXPECT_TRUE(wait_for_cursor(station, {5, 35})) << station.dump();
      break;
    case Leads::PayrollMenu:
      ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();
      EXPECT_TRUE(station.find_text("Payroll Menu")) << station.dump();
      break;
    case Leads::MainMenu:
      EXPECT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
      break;
    case Leads::End:
      EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
      EXPECT_EQ(station.screen_text(), std::string(24, '\n')) << "the screen is cleared\n" << station.dump();
      EXPECT_EQ(station.stty(), station.stty_at_start());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitLine,
                         ::testing::Values(ExitAnswer{"AbortBackToTheField", "a", Leads::BackToTheField},
                                           ExitAnswer{"ModuleMenu", "M", Leads::PayrollMenu},
                                           ExitAnswer{"ModuleMenuLowerCase", "m", Leads::PayrollMenu},
                                           ExitAnswer{"ProductMenu", "p", Leads::MainMenu},
                                           ExitAnswer{"Quit", "Q", Leads::End}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace e2e
