// File names, the path table and its creation, the directory test, and the print
// layout file's fall-back to the company-00 defaults.
#include "files/file_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "console/console_fixture.h"
#include "console/field_hooks.h"
#include "dialogs/messages.h"
#include "files/file_service.h"
#include "files/record_file_header.h"
#include "platform/dos_files.h"
#include "platform/dos_system_fake.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace files {
namespace {

// Exercises the name builders, the path table lookup, the directory check and the opening of print
// layouts on real files in two temporary directories, with the environment and console faked.
// SetUp points AUSER at `user` and AFILES at `shared`; a test then puts files there, calls the
// function, and checks the status, what is left on disk and, for failures, the text on the screen.
// The system record, the message line flag and the open DOS files outlive a fixture, so they are
// set or reset around each test.
class FileNamesTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::dos_files_reset_for_tests();
    set_env("AUSER", user.path());
    set_env("AFILES", shared.path());
    // A non-zero value keeps file_service from running system_checks() on its first call.
    runtime::system_record().initialised = 1;
    // Messages begin with this context: the tests below expect "ZPAY10:02.00:" before the
    // location.
    runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
    // Zero means no message has been shown; tests read it for that, and clear it again before
    // provoking a second message.
    console::message_line_flag() = 0;
    use_pc_screen();
    // Statuses 5 and 7 as the messages shown; 87, the path table's location, has a text
    // of its own that a failure must not show.
    test_support::write_message_file(shared.path(), 90,
                                     {{5, 'E', 0, 1, "Short read %s"},
                                      {7, 'E', 0, 1, "Access denied %s"},
                                      {87, 'E', 0, 1, "Path table %s"}});
  }
  void TearDown() override { platform::dos_files_reset_for_tests(); }
  void set_env(const std::string& name, const std::string& value) { dos.fake.environment[name] = value; }

  // A path table whose highest record in use is `highest`, with the given prefixes.
  void write_path_table(int32_t highest, const std::vector<std::string>& prefixes) {
    // Record 0 is the header, so the prefix of code n starts at 52 * n and the file needs one
    // record more than there are prefixes.
    std::string bytes(52 * (prefixes.size() + 1), '\0');
    // The highest record goes into one byte, so `highest` must stay within 0 to 255. It may exceed
    // the number of prefixes, which gives a table shorter than it claims.
    bytes[15] = static_cast<char>(highest);
    bytes[3] = 1;
    // Replacing exactly the prefix's length keeps the file size unchanged, and the zeros behind it
    // end the prefix. At 52 characters no zero is left; a longer one would run into the next
    // record.
    for (size_t i = 0; i < prefixes.size(); ++i) bytes.replace(52 * (i + 1), prefixes[i].size(), prefixes[i]);
    user.write("UTPATHTB.DAT", bytes);
  }

  platform::ScopedFakeDos dos;
  test_support::TempDirectory user;
  test_support::TempDirectory shared;
  test_support::ScopedMessageDisplay message_display;
};

TEST_F(FileNamesTest, NamePatternsAndTheirDirectories) {
  EXPECT_EQ(data_file_name("/data/", "ZPAY", "01", 13), "/data/ZPAY0113.DAT");
  EXPECT_EQ(data_file_name("", "ZPAY", "01", 5), "ZPAY0105.DAT");
  EXPECT_EQ(dictionary_file_name("ZPAY", "01"), user.path() + "ZPAY01FR.DAT");
  EXPECT_EQ(path_table_file_name(), user.path() + "UTPATHTB.DAT");
  EXPECT_EQ(print_layout_file_name("ZPAY", "01"), user.path() + "ZPAY01PL.DAT");
  EXPECT_EQ(default_print_layout_file_name("ZPAY"), shared.path() + "ZPAY00PL.DAT");
  EXPECT_EQ(screen_format_file_name("ZPAY"), shared.path() + "ZPAYSCFM.DAT");
  // The sign is dropped: -13 gives "13".
  EXPECT_EQ(open_failure_name("ZPAY", "01", -13), "ZPAY0113.DAT");
  EXPECT_EQ(open_failure_name("ZPAYROLL", "012", 7), "ZPAY0107.DAT") << "cut to 4 and 2";
  EXPECT_EQ(open_failure_dictionary_name("ZPAY", "01"), "ZPAY01FR.DAT");
  EXPECT_EQ(record_error_name("ZPAY", "01", 14), "ZPAY0114.DAT");
  EXPECT_EQ(screen_format_short_name("ZPAY"), "ZPAYSCFM.DAT");
  // The directories are read at each call, so erasing them takes effect at once.
  dos.fake.environment.erase("AUSER");
  dos.fake.environment.erase("AFILES");
  EXPECT_EQ(dictionary_file_name("ZPAY", "01"), "ZPAY01FR.DAT") << "AUSER unset: the bare name";
  EXPECT_EQ(screen_format_file_name("ZPAY"), "ZPAYSCFM.DAT");
}

// A missing table counts as an empty one, not as a failed open: the lookup writes a 16-byte header
// whose highest record is 0, so code 1 is beyond it, and leaves the caller's buffer alone.
TEST_F(FileNamesTest, AMissingPathTableIsCreatedEmpty) {
  char prefix[52] = "untouched";
  EXPECT_EQ(path_lookup(1, prefix), -1);
  EXPECT_STREQ(prefix, "untouched");
  EXPECT_EQ(user.read("UTPATHTB.DAT"), std::string("\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(path_lookup(1, prefix), -1) << "and stays empty";
}

TEST_F(FileNamesTest, PathCodesSelectTheirRecord) {
  write_path_table(2, {"/data/one/", "/data/two/"});
  char prefix[52] = "";
  EXPECT_EQ(path_lookup(2, prefix), 0);
  EXPECT_STREQ(prefix, "/data/two/");
  EXPECT_EQ(path_lookup(1, prefix), 0);
  EXPECT_STREQ(prefix, "/data/one/");
  EXPECT_EQ(path_lookup(3, prefix), -1) << "beyond the highest record in use";
  EXPECT_EQ(path_lookup(0, prefix), -1);
  // Both refused codes left the prefix of the last successful lookup in the buffer.
  EXPECT_STREQ(prefix, "/data/one/");
}

// The record holds no terminator, so the lookup has to put a zero in the 52nd byte itself; the
// buffer starts uninitialised and would not supply one.
TEST_F(FileNamesTest, APrefixFillingItsWholeRecordIsCutToFiftyOneCharacters) {
  write_path_table(1, {std::string(52, 'p')});
  char prefix[52];
  EXPECT_EQ(path_lookup(1, prefix), 0);
  EXPECT_EQ(std::string(prefix), std::string(51, 'p'));
}

TEST_F(FileNamesTest, PathTableFailuresAreShownAtLocationEightySeven) {
  // The header claims 3 records but the file ends at 104 bytes; record 3 would start at 156, so
  // the read comes up short.
  write_path_table(3, {"/data/one/"});
  char prefix[52] = "";
  EXPECT_EQ(path_lookup(3, prefix), 5) << "record 3 lies beyond the end of the file";
  EXPECT_EQ(screen_text(23, 0, 36), "ZPAY10:02.00:87/5E-Short read %s    ");

  console::message_line_flag() = 0;
  // While this handle denies all sharing, the lookup's own open is refused with status 7.
  int16_t holder = platform::dos_open((user / "UTPATHTB.DAT").c_str(), platform::DosShare::DenyAll);
  ASSERT_GE(holder, 0);
  EXPECT_EQ(path_lookup(1, prefix), 7);
  EXPECT_EQ(screen_text(23, 0, 40), "ZPAY10:02.00:87/7E-Access denied %s     ");
}

TEST_F(FileNamesTest, DirectoryWritable) {
  EXPECT_EQ(directory_writable(user.path().c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(user.path())) << "the test file is deleted again";
  EXPECT_EQ(directory_writable((user / "missing/").c_str()), -1);
  // Root may write whatever the permission bits say, so the locked directory proves nothing there.
  if (::geteuid() != 0) {
    std::filesystem::create_directory(user / "locked");
    std::filesystem::permissions(user / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(directory_writable((user / "locked/").c_str()), -1);
    std::filesystem::permissions(user / "locked", std::filesystem::perms::owner_all);
  }
}

TEST_F(FileNamesTest, TheDirectoryTestFileCarriesTheStationNumber) {
  // The reset makes the new TERMNO count; `initialised` is set again afterwards to keep the system
  // checks from running.
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
  set_env("TERMNO", "4");
  // A directory of that name cannot be created as a file: the test fails for station 4 only.
  std::filesystem::create_directory(user / "Q2YXTF 4.TMP");
  EXPECT_EQ(directory_writable(user.path().c_str()), -1);
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
  set_env("TERMNO", "5");
  EXPECT_EQ(directory_writable(user.path().c_str()), 0);
  EXPECT_FALSE(user.exists("Q2YXTF 5.TMP"));
  // Leaves no station number behind for the tests that follow.
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
}

// The check file's name is known in advance, in a directory others may write: what is
// planted under it is never followed, truncated or left; the check still succeeds.
TEST_F(FileNamesTest, TheDirectoryTestFileNeverFollowsWhatIsPlantedUnderItsName) {
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
  set_env("TERMNO", "1");
  const std::string check = "Q2YXTF 1.TMP";
  // `plant` runs inside the loop, after "victim" has been written, so each case starts from the
  // same directory.
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a link to a file", [&] { std::filesystem::create_symlink(user / "victim", user / check); }},
      {"a link to a name not there", [&] { std::filesystem::create_symlink(user / "absent", user / check); }},
      {"a link in other case",
       [&] { std::filesystem::create_symlink(user / "victim", user / "q2yxtf 1.tmp"); }},
      {"a file left by a killed start", [&] { user.write(check, "left"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.write("victim", "payroll data");
    c.plant();
    EXPECT_EQ(directory_writable(user.path().c_str()), 0);
    EXPECT_EQ(user.read("victim"), "payroll data");
    // Creating the check file through the dangling link would have made this file.
    EXPECT_FALSE(std::filesystem::exists(user / "absent"));
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    EXPECT_FALSE(std::filesystem::is_symlink(user / check) || std::filesystem::exists(user / check));
    // The name is matched without regard to case, so the lower-case link must be gone as well.
    EXPECT_FALSE(std::filesystem::is_symlink(user / "q2yxtf 1.tmp"));
    std::filesystem::remove(user / "victim");
    EXPECT_TRUE(std::filesystem::is_empty(user.path()));
  }
  shell::startup_reset_for_tests();
  runtime::system_record().initialised = 1;
}

TEST_F(FileNamesTest, PrintLayoutsFallBackToTheCompanyZeroFile) {
  shared.write("ZPAY00PL.DAT", "defaults");
  int16_t handle = -1;
  ASSERT_EQ(open_print_layouts(runtime::MessageLocation{62}, "ZPAY", "01", &handle), 0);
  // Eight bytes are read; the ninth stays zero and ends the string.
  char bytes[9] = "";
  EXPECT_EQ(fs_read(bytes, 0, 8, handle), 0);
  EXPECT_STREQ(bytes, "defaults");
  fs_close(handle);

  // The defaults are still there, so reading "company!" shows that the company's file comes first.
  user.write("ZPAY01PL.DAT", "company!");
  ASSERT_EQ(open_print_layouts(runtime::MessageLocation{62}, "ZPAY", "01", &handle), 0);
  EXPECT_EQ(fs_read(bytes, 0, 8, handle), 0);
  EXPECT_STREQ(bytes, "company!");
  // The missing company file of the first open was no failure to report.
  EXPECT_EQ(console::message_line_flag(), 0);
}

TEST_F(FileNamesTest, PrintLayoutFailuresAreShownWithTheStatusAndTheName) {
  test_support::write_message_file(shared.path(), 90,
                                   {{1, 'E', 'W', 1, "Not found: %s"}, {7, 'E', 'W', 1, "In use: %s"}});
  use_ansi_terminal();
  // Missing in both places: the second open's status and name (shown in the window).
  int16_t handle = -1;
  // The key is queued beforehand because the message window waits for one.
  console.fake.type("\r");
  EXPECT_EQ(open_print_layouts(runtime::MessageLocation{62}, "ZPAY", "01", &handle), 1);
  EXPECT_TRUE(console.fake.keys.empty()) << "the message window waited";
  std::string shown = take_output();
  std::string name = shared.path() + "ZPAY00PL.DAT";
  // The file service upper-cases a name in place before opening it, so the message carries the
  // whole path in capitals.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(shown.find("Not found: " + name), std::string::npos) << shown;
  EXPECT_NE(shown.find("Message Number: 62/  1E:"), std::string::npos);
  // The company's file held exclusively elsewhere: reported, no fall-back.
  console::message_line_flag() = 0;
  // With the defaults present, a wrong fall-back would succeed and return 0 instead of 7.
  shared.write("ZPAY00PL.DAT", "defaults");
  user.write("ZPAY01PL.DAT", "company!");
  int16_t holder = platform::dos_open((user / "ZPAY01PL.DAT").c_str(), platform::DosShare::DenyAll);
  ASSERT_GE(holder, 0);
  console.fake.type("\r");
  EXPECT_EQ(open_print_layouts(runtime::MessageLocation{62}, "ZPAY", "01", &handle), 7);
  EXPECT_EQ(handle, -1);
}

}  // namespace
}  // namespace files
