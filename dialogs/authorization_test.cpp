// The authorization check: entries without a number, the masked prompt with its five
// characters, the decimal comparison, the named functions, and the company file's
// failures; and the program's own check, which lets no failure pass.
#include "dialogs/authorization.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/company_file.h"
#include "dialogs/configuration_fixture.h"
#include "runtime/text_helpers.h"

namespace dialogs {
namespace {

// The explicit length keeps the leading zero byte; built from the literal alone, the string would
// end there and be empty. Function key 1 thus reaches the keyboard as two bytes, zero and ";".
const std::string kF1 = std::string("\0;", 2);
const std::string kEscape = "\x1b";

// Puts a company file "01" with known numbers in place and a keyboard that is scripted beforehand.
// Each time a key is awaited, the hook set in SetUp records the screen, so a test can look at what
// stood there while check_authorization was still running.
class AuthorizationTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    use_pc_screen();
    put_station_text(console::station::key_sequence(4), "\x80;");
    put_station_text(console::station::key_sequence(15), "\x1b");
    // The help window shows the four values of the help asked for.
    dos.fake.environment["AHELP"] = "1";
    // Entries left out, such as 11 and 99, have no number. 40000 exceeds 32767, so entry 14 fails
    // if the number is ever handled as a signed 16-bit value.
    write_company({{10, 1234}, {14, 40000}, {101, 77}, {104, 9}, {100, 5}, {102, 5}, {103, 5}});
    keyboard.before_key = [this] {
      rows_at_keys.push_back(screen_text(22));
      std::string screen;
      for (int row = 0; row < 24; ++row) screen += screen_text(row) + "\n";
      screens_at_keys.push_back(screen);
    };
    platform::set_console_io(&keyboard);
  }
  void TearDown() override {
    // The keyboard is a member and dies with the fixture, so the platform must stop pointing to it
    // first.
    platform::set_console_io(&console.fake);
    ConfigurationTest::TearDown();
  }
  void write_company(const std::map<int, uint16_t>& numbers) {
    test_support::CompanyFile company;
    company.company_code = "01";
    company.authorizations = numbers;
    test_support::write_company_file(dir.path(), "ZPAY", company);
  }
  // Empties rows_at_keys but not screens_at_keys, so a test that counts help windows over several
  // calls clears the latter itself.
  int16_t check(int16_t entry, const std::string& keys) {
    rows_at_keys.clear();
    keyboard.type(keys);
    const int16_t status = check_authorization("ZPAY", "01", entry);
    EXPECT_TRUE(keyboard.keys.empty()) << "keys left over";
    return status;
  }

  test_support::WatchingConsole keyboard;
  std::vector<std::string> rows_at_keys;  // row 22 each time a key was awaited
  std::vector<std::string> screens_at_keys;
  // How many times the help of the authorization prompt stood on the screen.
  int help_windows_seen() const {
    // Counts recorded screens, not openings: a window that stays up while two keys are awaited
    // counts twice.
    int seen = 0;
    for (const std::string& screen : screens_at_keys)
      seen += screen.find("Data or Value:Z:") != std::string::npos;
    return seen;
  }
};

TEST_F(AuthorizationTest, TheTypedNumberIsComparedByItsDecimalValue) {
  // "123456" is cut to 12345, which still differs from 1234; "01234" passes because the leading
  // zero does not change the value.
  struct Case {
    int16_t entry;
    const char* keys;
    int16_t result;
  } cases[] = {
      {10, "1234\r", 0},    {10, "01234\r", 0}, {10, "1235\r", 22},  {10, "\r", 22},   {10, "12345\r", 22},
      {10, "123456\r", 22}, {14, "40000\r", 0}, {14, "99999\r", 22}, {101, "77\r", 0}, {104, "9\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + " " + c.keys);
    EXPECT_EQ(check(c.entry, c.keys), c.result);
    // Only refusals are checked, since an allowed named function may leave its "Selected." text on
    // this row.
    if (c.result != 0) {
      EXPECT_EQ(screen_text(22), std::string(80, ' ')) << "the prompt is cleared";
    }
  }
}

TEST_F(AuthorizationTest, AnEntryWithoutANumberAsksNothing) {
  EXPECT_EQ(check(11, ""), 0);
  EXPECT_EQ(check(99, ""), 0);
  EXPECT_TRUE(rows_at_keys.empty());
}

TEST_F(AuthorizationTest, TypedCharactersShowAsXAndASixthOnlyBeeps) {
  // A five-digit number makes the dropped sixth character visible in the result: 12345 matches,
  // 123456 would not.
  write_company({{10, 12345}});
  EXPECT_EQ(check(10, "123456\r"), 0) << "the sixth character is not kept";
  const std::string prompt = "Enter Company 01's Authorization For Program ZPAY10:";
  // Six digits and the return make seven awaited keys; the record at index n shows the row after n
  // characters, so the last two both show five X.
  ASSERT_EQ(rows_at_keys.size(), 7u);
  for (size_t typed = 0; typed < 7; ++typed) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(runtime::trim_trailing(rows_at_keys[typed]),
              prompt + std::string(std::min<size_t>(typed, 5), 'X'));
  }
  EXPECT_EQ(keyboard.bells, 1);
}

TEST_F(AuthorizationTest, FunctionKey1ShowsHelpOnlyAsTheFirstKey) {
  EXPECT_EQ(check(10, kF1 + kEscape + "1234\r"), 0);
  EXPECT_EQ(help_windows_seen(), 1);
  // Without this, the window recorded by the first check would be counted again below.
  screens_at_keys.clear();
  // Later it is a character like any other: five are typed, the answer is wrong.
  EXPECT_EQ(check(10, "12" + kF1 + "34\r"), 22);
  EXPECT_EQ(help_windows_seen(), 0);
}

TEST_F(AuthorizationTest, TheNamedFunctionsSaySelected) {
  struct Case {
    int16_t entry;
    const char* subject;
    const char* row;
  } cases[] = {{100, "Clear", "Clear Selected."},
               {102, "Delete", "Delete Selected."},
               {103, "Reprint", "Reprint Selected."},
               {104, "System Manager", ""}};
  // One number for all four lets the loop type the same answer; SetUp gave entry 104 a 9.
  write_company({{100, 5}, {102, 5}, {103, 5}, {104, 5}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(check(c.entry, "5\r"), 0);
    // The first record precedes any typing, so the prompt stands without an X.
    EXPECT_EQ(runtime::trim_trailing(rows_at_keys.front()),
              std::string("Enter Company 01's Authorization For ") + c.subject + ":");
    EXPECT_EQ(runtime::trim_trailing(screen_text(22)), c.row);
  }
}

TEST_F(AuthorizationTest, FileFailuresAndEntriesOutOfRange) {
  EXPECT_EQ(check(105, ""), kAuthorizationRefused);
  EXPECT_EQ(check(-1, ""), kAuthorizationRefused);
  EXPECT_EQ(check_authorization("ZPAY", "02", 10), kCompanyFileMissing);
  // Two records of 216 bytes are numbers 0 and 1, so the file opens but reading record 2 fails.
  dir.write("ZPAY03DS.DAT", std::string(216 * 2, '\0'));
  EXPECT_EQ(check_authorization("ZPAY", "03", 10), 5) << "no record 2";
}

TEST_F(AuthorizationTest, TheProgramsCheckRefusesWhateverFails) {
  runtime::ProgramContext& context = runtime::program_context();
  std::memcpy(context.company_code, "02", 3);  // no company file
  context.program_number = 10;
  // The same missing file gives 66 from check_authorization; here it becomes a refusal.
  EXPECT_EQ(check_program_authorization(), kAuthorizationRefused);
  std::memcpy(context.company_code, "01", 3);
  context.program_number = 11;
  EXPECT_EQ(check_program_authorization(), 0);
  context.program_number = 10;
  keyboard.type("1234\r");
  EXPECT_EQ(check_program_authorization(), 0);
}

}  // namespace
}  // namespace dialogs
