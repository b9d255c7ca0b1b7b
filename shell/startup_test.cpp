// The system checks (version, host kind, environment directories), the console
// number, the highest printer number and the signal routing, on the fake DOS.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "runtime/system_record.h"

namespace shell {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { startup_reset_for_tests(); }
  void TearDown() override { startup_reset_for_tests(); }
  // Runs console initialisation; the exit status when the process would end.
  std::optional<int> start() {
    return platform::exit_status_of([] { console_init(); });
  }
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
};

TEST_F(StartupTest, DosVersionMustBeAtLeast310) {
  struct Case {
    uint8_t major, minor;
    bool passes;
  };
  for (Case c :
       {Case{3, 10, true}, Case{3, 30, true}, Case{4, 0, true}, Case{3, 9, false}, Case{2, 11, false}}) {
    startup_reset_for_tests();
    console.fake.output.clear();
    dos.fake.version = {c.major, c.minor};
    std::optional<int> status = start();
    std::string shown = console.fake.output;
    if (c.passes) {
      EXPECT_EQ(status, std::nullopt) << int(c.major) << "." << int(c.minor);
    } else {
      EXPECT_EQ(status, 0) << int(c.major) << "." << int(c.minor);
      EXPECT_NE(shown.find("MSDOS Version must be 3.10 or greater.\r\nExiting to Operating System."),
                std::string::npos)
          << shown;
    }
  }
}

TEST_F(StartupTest, PlainDosIsKindFiveConsoleZeroPrinterFive) {
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(runtime::system_record().os_kind, 5);
  EXPECT_EQ(console_number(), 0);
  EXPECT_EQ(runtime::system_record().highest_printer, 5);
}

TEST_F(StartupTest, HostKindsFromTheProbes) {
  struct Case {
    const char* what;
    platform::HostAnswers answers;
    int16_t kind;
    int16_t highest_printer;
    int16_t console;
  };
  platform::HostAnswers netware{};
  netware.al_db00 = netware.al_f002 = netware.al_dc00 = 1;
  netware.bx_ea01 = 7;
  netware.ax_ee00 = 0x1234;  // low five bits: 20
  platform::HostAnswers three_probes = netware;
  three_probes.bx_ea01 = 0;
  platform::HostAnswers vectors{};
  vectors.vector_7f_segment = vectors.vector_67_segment = 0xC000;
  vectors.al_int7f_0300 = 9;
  platform::HostAnswers concurrent{};
  concurrent.cdos_query_fails = false;
  concurrent.cdos_version_code = 'b';
  concurrent.al_int_e0_99 = 40;  // remainder of 32: 8
  for (const Case& c : {Case{"netware", netware, 6, 3, 20}, Case{"three probes", three_probes, 5, 5, 0},
                        Case{"7Fh and 67h", vectors, 7, 7, 9}, Case{"concurrent", concurrent, 23, 5, 8}}) {
    startup_reset_for_tests();
    dos.fake.answers = c.answers;
    EXPECT_EQ(start(), std::nullopt) << c.what;
    EXPECT_EQ(runtime::system_record().os_kind, c.kind) << c.what;
    EXPECT_EQ(runtime::system_record().highest_printer, c.highest_printer) << c.what;
    EXPECT_EQ(console_number(), c.console) << c.what;
  }
}

TEST_F(StartupTest, UnsupportedConcurrentDosVersionEndsTheProcess) {
  dos.fake.answers.cdos_query_fails = false;
  dos.fake.answers.cdos_version_code = 'a';
  EXPECT_EQ(start(), 0);
  EXPECT_NE(console.fake.output.find("required to run Corvantis+ Premier."), std::string::npos);
}

TEST_F(StartupTest, ConsoleNumberFromMachineNameOrTermno) {
  dos.fake.environment["OSTYPE"] = "9";
  dos.fake.machine = "5th floor";  // '5' is 53: remainder 21
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(runtime::system_record().os_kind, 9);
  EXPECT_EQ(console_number(), 21);

  startup_reset_for_tests();
  dos.fake.environment.erase("OSTYPE");
  dos.fake.environment["TERMNO"] = "33";
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(console_number(), 1);
}

// TERMNO is a decimal number from 0 to 32767, counted by its remainder of 32; a
// negative number, one too large for a console number or no number at all is refused
// at start-up with a line saying so, before any record number is made from it.
TEST_F(StartupTest, TermnoIsAConsoleNumberOrRefused) {
  const std::pair<const char*, int> accepted[] = {{"0", 0},  {"5", 5},   {"31", 31},
                                                  {"33", 1}, {" 7 ", 7}, {"32767", 31}};
  for (const auto& [termno, console_wanted] : accepted) {
    startup_reset_for_tests();
    dos.fake.environment["TERMNO"] = termno;
    EXPECT_EQ(start(), std::nullopt) << termno;
    EXPECT_EQ(console_number(), console_wanted) << termno;
  }
  for (const char* termno : {"-1", "-5", "32768", "99999999999999999999", "abc", "3x", "", "[2J"}) {
    startup_reset_for_tests();
    console.fake.output.clear();
    dos.fake.environment["TERMNO"] = termno;
    EXPECT_EQ(start(), 0) << termno;
    EXPECT_NE(console.fake.output.find("is not a console number: 0 to 31"), std::string::npos) << termno;
    EXPECT_EQ(console.fake.output.find('\x1b'), std::string::npos)
        << "the value is shown without its controls";
  }
}

// A directory longer than the system's paths leave room for is refused with a line
// naming the variable and the limit, instead of being cut and its files not found.
TEST_F(StartupTest, ADirectoryTooLongForThePathsIsRefused) {
  const std::string base = std::filesystem::temp_directory_path().string() + "/";
  for (const char* name : {"AUSER", "APROGS", "AFILES"}) {
    startup_reset_for_tests();
    console.fake.output.clear();
    dos.fake.environment.clear();
    dos.fake.environment[name] = base + std::string(90 - base.size(), 'x') + "/";
    EXPECT_EQ(start(), 0) << name;
    EXPECT_NE(
        console.fake.output.find(std::string(name) + " is 91 characters long; a directory of the system can "
                                                     "have at most 67."),
        std::string::npos)
        << console.fake.output;
  }
  startup_reset_for_tests();
  dos.fake.environment.clear();
  dos.fake.environment["AFILES"] = base.size() <= 67 ? base : "/tmp/";
  EXPECT_EQ(start(), std::nullopt) << "a directory within the limit passes";
}

TEST_F(StartupTest, SignalsAreIgnoredOrRoutedToTheFatalExit) {
  EXPECT_EQ(start(), std::nullopt);
  for (int signal : {2, 18, 20}) EXPECT_EQ(dos.fake.signal_state[signal], 1) << signal;
  for (int signal : {1, 3, 11, 15, 22}) EXPECT_EQ(dos.fake.signal_state[signal], 2) << signal;
  for (int signal : {9, 17, 19}) EXPECT_EQ(dos.fake.signal_state.count(signal), 0u) << signal;
}

TEST_F(StartupTest, EnvironmentDirectoryWithoutWriteAccessEndsTheProcess) {
  dos.fake.environment["AUSER"] = "/nonexistent/zpay-user/";
  EXPECT_EQ(start(), 0);
  EXPECT_NE(
      console.fake.output.find("\r\n\r\nInvalid Environment Variable \"AUSER\".\r\nPlease correct and re-try."
                               "\r\nExiting to Operating System.\r\n"),
      std::string::npos)
      << console.fake.output;
}

TEST_F(StartupTest, WritableEnvironmentDirectoriesPass) {
  std::string temp = std::filesystem::temp_directory_path().string() + "/";
  dos.fake.environment["AUSER"] = temp;
  dos.fake.environment["APROGS"] = temp;
  dos.fake.environment["AFILES"] = temp;
  EXPECT_EQ(start(), std::nullopt);
}

}  // namespace
}  // namespace shell
