// The program table look-up, the program name of a next-program name, the chain
// loader's arguments, and the forms of go_to_program.
#include "shell/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console_io.h"
#include "platform/dos_system_fake.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "tests/support/dialogs_fixture.h"

namespace shell {
namespace {

int16_t no_entry() {
  return 0;
}

// A small table in the shape of the payroll module's: overlay 02 holds ZPAY10.
const ProgramRecord kTable[] = {
    {"ZPAY00", nullptr, "00"}, {"ZPAY02", nullptr, "00"},  {"ZPAY10", no_entry, "02"},
    {"ZPAY13", nullptr, "03"}, {"SORT00", no_entry, "02"}, {nullptr, nullptr, nullptr},
};
const ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kTable};

class DispatcherTest : public ::testing::Test {
 protected:
  // The start-up checks run first, on an empty environment, so that the directories a
  // test names later are not checked.
  void SetUp() override {
    set_executable(kOverlay02);
    startup_reset_for_tests();
    console_init();
  }
  void TearDown() override { startup_reset_for_tests(); }
  platform::ScopedFakeDos dos;
  platform::ScopedFakeConsole console;
};

TEST_F(DispatcherTest, FindProgramComparesNameExactlyAndOverlayNumber) {
  EXPECT_EQ(find_program("ZPAY10"), 3);  // ours
  EXPECT_EQ(find_program("SORT00"), 5);
  EXPECT_EQ(find_program("ZPAY13"), -4);  // overlay 03
  EXPECT_EQ(find_program("ZPAY00"), -1);
  EXPECT_EQ(find_program("zpay10"), 0);  // case counts
  EXPECT_EQ(find_program("ZPAY99"), 0);
}

TEST_F(DispatcherTest, ProgramNameDropsReleaseAndSuffixAndDirectory) {
  struct Case {
    const char* next;
    const char* name;
  };
  for (Case c : {Case{"ZPAY1002.OVR", "ZPAY10"}, Case{"D:\\PAY\\ZPAY1302.OVR", "ZPAY13"},
                 Case{"/opt/zpay/bin/UTIL0202.OVR", "UTIL02"}, Case{"KORAX.OVR", "KORAX.OVR"},
                 Case{"ZPAY10.OVR", ""}}) {
    char name[runtime::kNextProgramSize];
    program_name_of(c.next, name);
    EXPECT_STREQ(name, c.name) << c.next;
  }
}

TEST_F(DispatcherTest, ChainTargetTakesTheOverlayNumberAndTheExeSuffix) {
  struct Case {
    const char* name;
    const char* overlay;
    const char* target;
  };
  for (Case c :
       {Case{"ZPAY1302.OVR", "03", "ZPAY0302.EXE"}, Case{"UTIL0202.OVR", "00", "UTIL0002.EXE"},
        Case{"KORAX.OVR", "00", "KORAX.EXE"}, Case{"D:\\PAY\\ZPAY1002.OVR", "02", "D:\\PAY\\ZPAY0202.EXE"}}) {
    char target[runtime::kNextProgramSize];
    chain_target_of(c.name, c.overlay, target);
    EXPECT_STREQ(target, c.target) << c.name;
  }
}

TEST_F(DispatcherTest, ChainLoaderIsTriedHereThenInAprogsAndReportsFailure) {
  dos.fake.environment["APROGS"] = "/opt/zpay/";
  EXPECT_EQ(start_chain_loader("ZPAY1302.OVR", "03"), 1);
  ASSERT_EQ(dos.fake.exec_calls.size(), 2u);
  EXPECT_EQ(dos.fake.exec_calls[0],
            (std::vector<std::string>{"./KORAXC.EXE", "./KORAXC.EXE", "ZPAY0302.EXE", "ZPAY1302.OVR"}));
  EXPECT_EQ(dos.fake.exec_calls[1], (std::vector<std::string>{"/opt/zpay/KORAXC.EXE", "/opt/zpay/KORAXC.EXE",
                                                              "ZPAY0302.EXE", "ZPAY1302.OVR"}));
}

TEST_F(DispatcherTest, RunProgramChainsForOtherOverlaysAndModulesAndFailsForUnknownOnes) {
  struct Case {
    const char* next;
    int16_t status;
    const char* target;  // nullptr: the loader is not started
  };
  for (Case c : {Case{"ZPAY0202.OVR", 1, "ZPAY0002.EXE"}, Case{"ZPAY1302.OVR", 1, "ZPAY0302.EXE"},
                 Case{"UTIL0202.OVR", 1, "UTIL0002.EXE"}, Case{"KORAX.OVR", 1, "KORAX.EXE"},
                 Case{"ZPAY9902.OVR", 1, nullptr}}) {
    dos.fake.exec_calls.clear();
    EXPECT_EQ(run_program(c.next), c.status) << c.next;
    if (c.target == nullptr) {
      EXPECT_TRUE(dos.fake.exec_calls.empty()) << c.next;
    } else {
      ASSERT_FALSE(dos.fake.exec_calls.empty()) << c.next;
      EXPECT_EQ(dos.fake.exec_calls[0][2], c.target) << c.next;
      EXPECT_EQ(dos.fake.exec_calls[0][3], c.next) << c.next;
    }
  }
}

// The next-program name the dispatcher names after a go_to_program call.
std::string after_go_to(const char* text) {
  try {
    go_to_program(text);
  } catch (const ProgramLeave& leave) {
    EXPECT_EQ(leave.value, 1);
    name_next_program(leave);
  }
  return runtime::next_program_name();
}

TEST_F(DispatcherTest, GoToProgramForms) {
  runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
  EXPECT_EQ(after_go_to("MAINMENU"), "KORAX.OVR");
  EXPECT_EQ(after_go_to("p13"), "ZPAY1302.OVR");  // upper-cased first
  EXPECT_EQ(after_go_to("P00"), "ZPAY0002.OVR");  // the module's menu
  EXPECT_EQ(after_go_to("P-5"), "ZPAY0002.OVR");  // numbers outside 0 to 99 become 0
  EXPECT_EQ(after_go_to("PUTIL02"), "UTIL0202.OVR");
  EXPECT_EQ(after_go_to("pzpay10"), "ZPAY1002.OVR");
  EXPECT_EQ(after_go_to("P1"), "KORAX.OVR");  // no program form: the main menu
}

// A company file in a temporary AUSER whose program path numbers the test chooses.
class CompanyFileTest : public DispatcherTest {
 protected:
  void SetUp() override {
    DispatcherTest::SetUp();
    char pattern[] = "/tmp/zpay-dispatch-XXXXXX";
    directory = mkdtemp(pattern);
    dos.fake.environment["AUSER"] = directory + "/";
    dos.fake.environment["APROGS"] = "/opt/zpay/";
    // Console 0 works in company 01 of the payroll module.
    test_support::write_application_table(directory + "/", {{"ZPAY", {{0, "01"}}}});
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 14);
  }
  void TearDown() override {
    std::filesystem::remove_all(directory);
    DispatcherTest::TearDown();
  }
  void write_company_file(const std::vector<std::pair<int, uint8_t>>& path_numbers) {
    std::vector<char> bytes(3 * 216, 0);
    for (auto [program, path] : path_numbers) bytes[216 + program] = static_cast<char>(path);
    std::ofstream(directory + "/ZPAY01DS.DAT", std::ios::binary).write(bytes.data(), bytes.size());
  }
  std::string directory;
};

TEST_F(CompanyFileTest, ProgramPathNumbersDecideAvailabilityAndDirectory) {
  write_company_file({{0, 0}, {10, 3}});
  // Program 10 has path 3, which the (empty) path table lacks: the programs' directory.
  EXPECT_EQ(after_go_to("P10"), "/opt/zpay/ZPAY1002.OVR");
  // Program 0, the module menu, is not available for this company: the main menu.
  EXPECT_EQ(after_go_to("P00"), "KORAX.OVR");
  // Program 11 is not available: the module menu, which is not available either.
  EXPECT_EQ(after_go_to("P11"), "KORAX.OVR");
}

}  // namespace
}  // namespace shell
