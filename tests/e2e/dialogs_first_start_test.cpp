// The first start of a console that has no station record: the main program sends it
// to station setup, whose record lets the main menu come up; from there the operator
// reaches the payroll menu, runs a program by its number and by a program jump, comes
// back to the payroll menu each time, goes back to the main menu and quits the suite,
// leaving the terminal as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// A station record names a station unless its name is "UNDEFINED" or all blanks.
bool station_is_set_up(const std::string& record) {
  const std::string name = record.substr(0, std::min(record.find('\0'), size_t{25}));
  return name.find_first_not_of(' ') != std::string::npos && name != "UNDEFINED";
}

TEST(FirstStart, StationSetupThenTheMenusAProgramJumpAndQuit) {
  DialogsInstallation install;
  ASSERT_EQ(install.error(), "");
  ASSERT_FALSE(station_is_set_up(install.station_record(5)));
  Terminal station(install.main_program(5));

  ASSERT_TRUE(wait_for_text_at(station, 3, 2, "Station setup of console 05")) << station.dump();
  ASSERT_TRUE(station.wait_for_text("1  PC colour screen")) << station.dump();
  EXPECT_EQ(station.find_text("1  PC colour screen")->row, 5) << station.dump();
  const char* labels[] = {"Terminal preset:", "Station name:", "Field-fill character:", "Date of the day:"};
  for (int field = 0; field < kStationFields; ++field) {
    ASSERT_TRUE(wait_for_text_at(station, 11 + field, 2, labels[field])) << station.dump();
    ASSERT_TRUE(wait_for_cursor(station, {11 + field, 31})) << labels[field] << "\n" << station.dump();
    station.key(Key::Enter);
  }
  accept_fields(station, kPrinterFields);

  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  EXPECT_EQ(row_part(station, 6, 30, 7), "Payroll");
  EXPECT_EQ(row_part(station, 7, 30, 13), "Station Setup");
  EXPECT_EQ(row_part(station, 8, 30, 4), "Quit");
  const std::string record = install.station_record(5);
  ASSERT_EQ(record.size(), 810u);
  EXPECT_TRUE(station_is_set_up(record));
  EXPECT_EQ(record.substr(786, 9), std::string(kScenarioDate) + '\0')
      << "today is offered as the date of the day";

  station.type("P\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();
  const char* programs[] = {"10  Work Order/Cost Center", "11  Workers' Comp./Union", "13  Autopost Payroll",
                            "14  Post Payroll"};
  for (int line = 0; line < 4; ++line)
    EXPECT_EQ(station.row(5 + 2 * line).substr(24), programs[line]) << station.dump();

  // By its number on the menu, and by a program jump: each program runs in its own
  // overlay, with a menu of its own, and Q goes back to the payroll menu.
  station.type("10\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, "Select- Quit,Cost Ctr Audit,Work Order Audit,Report:"))
      << station.dump();
  station.type("Q\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();
  // Post Payroll, by a program jump; Q at its menu goes back.
  station.type("P14\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, "Select- Quit,Pay,Deduction,Turn Sure Off,Status Off:"))
      << station.dump();
  station.type("Q\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();
  // Autopost Payroll, in overlay 03, has a menu of its own; Q goes back.
  station.type("P13\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, "Select- Quit,Autopost:")) << station.dump();
  station.type("Q\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();

  station.type("Q\r");
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  station.type("Q\r");
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
  EXPECT_EQ(station.stty(), station.stty_at_start());
}

}  // namespace
}  // namespace e2e
