// Program initialisation with the station configuration, the application table, the
// company file and the authorization: a set-up station with a company and an
// authorized program starts, a wrong authorization goes to the module menu, a station
// that is not set up goes to the station setup.
#include <gtest/gtest.h>

#include "dialogs/company_file.h"
#include "dialogs/configuration_fixture.h"
#include "shell/startup.h"

namespace dialogs {
namespace {

class ProgramInitTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    write_messages();
    test_support::write_configuration_file(
        dir.path(), {{3, test_support::station_record_bytes("Payroll desk", 2, "12/01/99")}});
    test_support::write_application_table(dir.path(), {{"ZPAY", {{3, "01"}}}});
    test_support::CompanyFile company{
        "01", "Harbor Freight Lines", "Harbor Payroll", {{0, 1}, {10, 1}}, {{10, 1234}}};
    test_support::write_company_file(dir.path(), "ZPAY", company);
    use_console(3);
    runtime::console_open_flag() = 0;
    runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  }
};

TEST_F(ProgramInitTest, AnAuthorizedProgramStartsWithItsCompany) {
  console.fake.type("1234\r");
  shell::program_init();
  EXPECT_EQ(runtime::console_open_flag(), 1);
  EXPECT_EQ(std::string(runtime::program_context().company_code), "01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(company_record() + company_file::kCompanyName)),
            "Harbor Freight Lines");
  EXPECT_EQ(console::station_text(console::station::kDateOfDay, console::station::kDateSize), "12/01/99")
      << "a valid date is kept";
}

TEST_F(ProgramInitTest, AnInvalidDateOfTheDayBecomesToday) {
  test_support::write_configuration_file(
      dir.path(), {{3, test_support::station_record_bytes("Payroll desk", 2, "13/45/99")}});
  console.fake.type("1234\r");
  shell::program_init();
  EXPECT_EQ(console::station_text(console::station::kDateOfDay, console::station::kDateSize), "12.22.26");
  EXPECT_EQ(dir.read("UTCONFIG.DAT").substr(810 * 4 + 786, 8), "12.22.26");
}

TEST_F(ProgramInitTest, AWrongAuthorizationGoesToTheModuleMenu) {
  console.fake.type("4321\r");
  EXPECT_EQ(leaves_for([] { shell::program_init(); }), "ZPAY0002.OVR");
  EXPECT_EQ(message_on_row_23(), "0/22");
}

TEST_F(ProgramInitTest, AStationWithoutARecordGoesToTheStationSetup) {
  use_console(4);
  EXPECT_EQ(leaves_for([] { shell::program_init(); }), "UTIL0202.OVR");
}

}  // namespace
}  // namespace dialogs
