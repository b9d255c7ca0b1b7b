// The company code of a module for this console from the application table, and what
// is said when the module or the table is missing.
#include "dialogs/application_table.h"

#include <gtest/gtest.h>

#include "platform/dos_system_fake.h"

#include <filesystem>

#include "dialogs/configuration_fixture.h"

namespace dialogs {
namespace {

class ApplicationTableTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    use_pc_screen();
    write_messages();
  }
  std::string code_of(const char* module) {
    char code[3] = "??";
    last_status = company_code(module, code);
    return code;
  }
  int16_t last_status = 0;
};

TEST_F(ApplicationTableTest, TheModulesRecordGivesThisConsolesCompany) {
  test_support::write_application_table(
      dir.path(),
      {{"UTIL", {{0, "00"}}}, {"ZPAY", {{0, "01"}, {4, "07"}, {31, "12"}}}, {"ZOLN", {{4, "99"}}}});
  struct Case {
    int console_number;
    const char* module;
    const char* code;
  } cases[] = {{0, "ZPAY", "01"}, {4, "ZPAY", "07"}, {31, "ZPAY", "12"}, {4, "ZOLN", "99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.console_number) + c.module);
    use_console(c.console_number);
    EXPECT_EQ(code_of(c.module), c.code);
    EXPECT_EQ(last_status, 0);
  }
  EXPECT_EQ(message_on_row_23(), "");
}

TEST_F(ApplicationTableTest, AMissingModuleKeepsTheOldCodeAndIsSaidOutsideMenus) {
  struct Case {
    const char* what;
    bool table;
    const char* module;
    uint8_t program_number;
    const char* message;
  } cases[] = {
      {"not in the table", true, "ZAPX", 14, "91/25"}, {"not in the table, module menu", true, "ZAPX", 0, ""},
      {"main program", true, "ORAX", 0, "91/25"},      {"no table", false, "ZPAY", 14, "91/25"},
      {"no table, module menu", false, "ZPAY", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "UTAPPLTB.DAT");
    if (c.table) test_support::write_application_table(dir.path(), {{"ZPAY", {{0, "01"}}}});
    runtime::program_context().program_number = c.program_number;
    console::clear_line(23);
    console::message_line_flag() = 0;
    EXPECT_EQ(code_of(c.module), "??");
    EXPECT_EQ(last_status, kModuleNotInTable);
    EXPECT_EQ(message_on_row_23(), c.message);
  }
}

// A code becomes part of the company's file names ("ZPAY./DS.DAT" would be opened in
// another directory): only two letters or digits are taken.
TEST_F(ApplicationTableTest, ACodeThatIsNotTwoLettersOrDigitsIsRefusedNamingTheTable) {
  struct Case {
    std::string code;  // console 0's two bytes
    bool taken;
  } cases[] = {{"./", false},
               {"..", false},
               {"  ", false},
               {"1 ", false},
               {std::string("1\0", 2), false},
               {"\x01"
                "A",
                false},
               {"A/", false},
               {"a9", true},
               {"Z0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string header(128, '\0');
    header[15] = 1;
    std::string record(128, '\0');
    record.replace(0, 5, std::string("ZPAY\0", 5));
    record.replace(5, 2, c.code);
    dir.write("UTAPPLTB.DAT", header + record);
    console::clear_line(23);
    console::message_line_flag() = 0;
    EXPECT_EQ(code_of("ZPAY"), c.taken ? c.code : "??");
    EXPECT_EQ(last_status, c.taken ? 0 : kUnusableCompanyCode);
    EXPECT_EQ(message_on_row_23(), c.taken ? "" : "91/246");
  }
}

TEST_F(ApplicationTableTest, TheSearchEndsAtTheLastRecordOfTheHeader) {
  // The second module lies behind the header's last record.
  test_support::write_application_table(dir.path(), {{"UTIL", {{0, "00"}}}, {"ZPAY", {{0, "01"}}}}, 1);
  EXPECT_EQ(code_of("ZPAY"), "??");
  EXPECT_EQ(last_status, kModuleNotInTable);
}

TEST_F(ApplicationTableTest, AShortTableIsAFileFailure) {
  // The header promises three records; the file holds one.
  test_support::write_application_table(dir.path(), {{"UTIL", {{0, "00"}}}}, 3);
  EXPECT_EQ(code_of("ZPAY"), "??");
  EXPECT_EQ(last_status, 5);
  EXPECT_EQ(message_on_row_23(), "91/5");
}

TEST_F(ApplicationTableTest, TheCodeIsAlwaysTerminated) {
  // A header whose last record is 1, and a record of "Z" bytes behind the module code:
  // console 0's three bytes are "ZZZ", with no terminating zero.
  std::string header(128, '\0');
  header[15] = 1;
  std::string record(128, 'Z');
  record.replace(0, 5, std::string("ZPAY\0", 5));
  dir.write("UTAPPLTB.DAT", header + record);
  char code[3] = "??";
  EXPECT_EQ(company_code("ZPAY", code), 0);
  EXPECT_EQ(std::string(code), "ZZ");
}

// A negative console number never reaches the table: the start-up refuses it, and no
// record position is made from it.
TEST_F(ApplicationTableTest, ANegativeConsoleNumberIsRefusedBeforeTheTableIsRead) {
  test_support::write_application_table(dir.path(), {{"ZPAY", {{0, "01"}}}});
  EXPECT_EQ(platform::exit_status_of([&] { use_console(-3); }), 0);
}

}  // namespace
}  // namespace dialogs
