// The system checks (version, host kind, environment directories), the console
// number, the highest printer number and the signal routing, on the fake DOS.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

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
  for (Case c : {Case{3, 10, true}, Case{3, 30, true}, Case{4, 0, true}, Case{3, 9, false}, Case{2, 11, false}}) {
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
                std::string::npos) << shown;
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

TEST_F(StartupTest, SignalsAreIgnoredOrRoutedToTheFatalExit) {
  EXPECT_EQ(start(), std::nullopt);
  for (int signal : {2, 18, 20}) EXPECT_EQ(dos.fake.signal_state[signal], 1) << signal;
  for (int signal : {1, 3, 11, 15, 22}) EXPECT_EQ(dos.fake.signal_state[signal], 2) << signal;
  for (int signal : {9, 17, 19}) EXPECT_EQ(dos.fake.signal_state.count(signal), 0u) << signal;
}

TEST_F(StartupTest, EnvironmentDirectoryWithoutWriteAccessEndsTheProcess) {
  dos.fake.environment["AUSER"] = "/nonexistent/zpay-user/";
  EXPECT_EQ(start(), 0);
  EXPECT_NE(console.fake.output.find("\r\n\r\nInvalid Environment Variable \"AUSER\".\r\nPlease correct and re-try."
                                     "\r\nExiting to Operating System.\r\n"),
            std::string::npos) << console.fake.output;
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
