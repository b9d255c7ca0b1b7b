// A refused typed value is reported on the message line as message 62 at location 76;
// an accepted one shows nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/message_file.h"
#include "dialogs/messages.h"
#include "forms/form_entry.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"
#include "values/typed_value.h"

namespace forms {
namespace {

using values::TypedField;

class TypedValueReportTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    dos.fake.environment["AFILES"] = dir.path();
    runtime::system_record().initialised = 1;
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 14);
    console::message_line_flag() = 0;
    dialogs::message_cache_reset_for_tests();
    use_pc_screen();
    // Message 62 as the refusal; 76, the location, has a text of its own that a refusal
    // must not show.
    test_support::write_message_file(
        dir.path(), 80, {{62, 'R', 0, 1, "Invalid Entry - Try Again."}, {76, 0, 0, 1, "Entry not valid"}});
  }
  void TearDown() override {
    dialogs::message_cache_reset_for_tests();
    platform::dos_files_reset_for_tests();
  }

  platform::ScopedFakeDos dos;
  test_support::TempDirectory dir;
};

TEST_F(TypedValueReportTest, ARefusedValueShowsMessage62AtLocation76) {
  char text[16] = "12.5";
  EXPECT_EQ(check_typed_value(text, sizeof text, TypedField{'I', 6, 0, 'N', 'L'}), 62);
  EXPECT_EQ(screen_text(23, 0, 50), "ZPAY14:02.00:76/62R-Invalid Entry - Try Again.    ");
  EXPECT_EQ(console::message_line_flag(), 1);
}

TEST_F(TypedValueReportTest, AnAcceptedValueShowsNothing) {
  char text[16] = "12";
  EXPECT_EQ(check_typed_value(text, sizeof text, TypedField{'I', 6, 0, 'N', 'L'}), 0);
  EXPECT_EQ(screen_text(23), std::string(80, ' '));
  EXPECT_EQ(console::message_line_flag(), 0);
}

// A date field: what is no date is refused where it is typed; a blank text or the
// empty date clears it; a date is normalized and taken.
TEST_F(TypedValueReportTest, ADateFieldRefusesWhatIsNoDate) {
  struct Case {
    const char* typed;
    int16_t status;
    const char* stored;
  };
  const Case cases[] = {
      {"13/45/26", 62, nullptr},   {"02.29.26", 62, nullptr}, {"abc", 62, nullptr},
      {"1", 62, nullptr},          {"", 0, "00/00/00"},       {"   ", 0, "00/00/00"},
      {"00/00/00", 0, "00/00/00"}, {"122226", 0, nullptr},    {"02/29/00", 0, "02/29/00"},
  };
  for (const Case& c : cases) {
    console::message_line_flag() = 0;
    char text[16] = {};
    std::snprintf(text, sizeof text, "%s", c.typed);
    EXPECT_EQ(check_typed_value(text, sizeof text, TypedField{'J', 8, 0, 'N', 'L'}), c.status) << c.typed;
    if (c.stored != nullptr) {
      EXPECT_STREQ(text, c.stored) << c.typed;
    }
    EXPECT_EQ(console::message_line_flag(), c.status == 0 ? 0 : 1) << c.typed;
  }
}

}  // namespace
}  // namespace forms
