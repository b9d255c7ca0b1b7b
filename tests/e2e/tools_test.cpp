// The tools as an administrator meets them. zpaycheck: every failure to read the
// installation exits 2 with one line naming what is missing (AUSER unset, a directory
// that is not there), paths shown as they are on disk, one line for an argument it
// does not take, and a header that claims the largest capacity reported at once.
// zpaykit: one line saying what was made, and on a terminal a progress line while
// work takes longer than a second.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun run_tool(const DialogsInstallation& install, const std::string& tool,
                 std::vector<std::string> arguments, std::vector<EnvVar> extra = {}) {
  ProcessSpec spec = install.station(0, bin_path(tool), "", std::move(extra));
  spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
  const CommandResult result = run_command(spec);
  return {result.status.signaled ? -1 : result.status.code, result.out, result.err};
}

size_t lines_of(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class Zpaycheck : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  DialogsInstallation install{{0}};
};

TEST_F(Zpaycheck, FailuresToReadTheInstallationExitTwoWithOneLine) {
  struct Case {
    const char* name;
    std::vector<EnvVar> environment;
    const char* line;
  };
  const std::string missing = (install.root() / "nowhere").string() + "/";
  const Case cases[] = {
      {"AuserUnset", {{"AUSER", std::nullopt}}, "zpaycheck: AUSER is not set"},
      {"AuserMissing", {{"AUSER", missing}}, "zpaycheck: AUSER names "},
      {"AfilesMissing", {{"AFILES", missing}}, "zpaycheck: AFILES names "},
      {"TermnoNoConsole", {{"TERMNO", "-1"}}, "zpaycheck: TERMNO=\"-1\" is not a console number"},
  };
  for (const Case& c : cases) {
    const ToolRun run = run_tool(install, "zpaycheck", {}, c.environment);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << c.name << "\n" << run.err;
    EXPECT_EQ(lines_of(run.err), 1u) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_NE(run_tool(install, "zpaycheck", {}, {{"AUSER", missing}})
                .err.find(missing + ", which is not a directory"),
            std::string::npos);
}

TEST_F(Zpaycheck, AMissingDictionaryIsNamedAsItIsOnDisk) {
  const std::filesystem::path dictionary = install.root() / "USER" / "ZPAY01FR.DAT";
  std::filesystem::remove(dictionary);
  const ToolRun run = run_tool(install, "zpaycheck", {});
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.out.find(dictionary.string() + ": the dictionary cannot be opened"), std::string::npos)
      << run.out;
}

TEST_F(Zpaycheck, ArgumentsItDoesNotTakeGetOneLine) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--module"}, "zpaycheck: --module needs a value: a module code of 4 characters\n"},
      {{"--company", "123"}, "zpaycheck: --company takes a company code of 2 characters, not \"123\"\n"},
      {{"--fast"}, "zpaycheck: unknown argument --fast (zpaycheck --help lists the arguments)\n"},
  };
  for (const auto& [arguments, line] : cases) {
    const ToolRun run = run_tool(install, "zpaycheck", arguments);
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_EQ(run.err, line);
  }
  EXPECT_NE(run_tool(install, "zpaycheck", {"--help"}).out.find("2 something could not be read"),
            std::string::npos);
}

TEST_F(Zpaycheck, AHeaderClaimingTheLargestCapacityIsReportedAtOnce) {
  {
    std::fstream file(install.root() / "DATA" / "ZPAY0101.DAT",
                      std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(8);
    file.write("\x7f\xff\xff\xff", 4);
  }
  const auto started = std::chrono::steady_clock::now();
  const ToolRun run = run_tool(install, "zpaycheck", {});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("ZPAY0101.DAT header: capacity 2147483647 is beyond any file"), std::string::npos)
      << run.out;
}

// An audit or a sort that did not finish leaves its station's files in the work
// directory: each is named with its console, and names like them that no station makes
// are left alone.
TEST_F(Zpaycheck, NamesTheStationOfEachFileAnUnfinishedAuditOrSortLeft) {
  for (const char* name : {"ZPAY03WK.DAT", "zpay03w2.dat", "WORK07.DAT", "SORT107.DAT", "ZPAY3WK.DAT",
                           "XPAY03WK.DAT", "WORKXX.DAT", "SORT307.DAT", "SORT10.DAT", "ZPAY03WK.TXT"})
    std::ofstream(install.root() / "WORK" / name) << "keys";
  const ToolRun run = run_tool(install, "zpaycheck", {});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(
      run.out,
      "SORT107.DAT console 07: a temporary file of the sort of console 07, left by a sort that did not "
      "finish\n"
      "WORK07.DAT console 07: the sort job of console 07, left by a sort that did not finish\n"
      "ZPAY03WK.DAT console 03: the audit work file of console 03, left by an audit or its sort that did not "
      "finish (the audit prints it when console 03 starts it again)\n"
      "zpay03w2.dat console 03: the work-order summary file of console 03, left by an audit that did not "
      "finish\n"
      "zpaycheck: ZPAY 01: 4 problems found\n");
}

TEST(Zpaykit, SaysWhatItMade) {
  TempDir directory{"zpay-kit"};
  const std::string root = (directory / "inst").string();
  const CommandResult install = run_command({.argv = {bin_path("zpaykit"), "install", root}});
  EXPECT_EQ(install.status, ExitStatus::exited(0)) << install.err;
  EXPECT_EQ(install.out, "zpaykit: installed in " + root + " with company 01 \"Company 01\"\n");
  const CommandResult station = run_command({.argv = {bin_path("zpaykit"), "station", root, "--console", "3",
                                                      "--preset", "ansi", "--date", "12.22.26"}});
  EXPECT_EQ(station.out, "zpaykit: console 3 of " + root + " set up as ansi, date of the day 12.22.26\n");
  const CommandResult env = run_command({.argv = {bin_path("zpaykit"), "env", root}});
  EXPECT_EQ(env.out.find("zpaykit:"), std::string::npos) << "env prints only what a shell evaluates";
}

// On a terminal a line says how far the work is once it has run for the quiet time
// (a second; nothing for a short run), and it is gone when the line of what was made
// comes. The quiet time is set to 0 for the demo, which is then long enough.
TEST(Zpaykit, ShowsAProgressLineOnATerminalForLongWork) {
  TempDir directory{"zpay-kit"};
  const std::string quick = (directory / "quick").string();
  Terminal short_run({.argv = {bin_path("zpaykit"), "install", quick}});
  ASSERT_EQ(short_run.wait_for_exit(), ExitStatus::exited(0)) << short_run.dump();
  EXPECT_EQ(short_run.raw_output().find("\rzpaykit: "), std::string::npos)
      << "an install takes well under a second";

  const std::string root = (directory / "inst").string();
  Terminal kit({.argv = {bin_path("zpaykit"), "demo", root, "--employees", "2000"},
                .env = {{"ZPAY_PROGRESS_AFTER_MS", "0"}}});
  ASSERT_EQ(kit.wait_for_exit(std::chrono::milliseconds(60000)), ExitStatus::exited(0)) << kit.dump();
  const std::string& shown = kit.raw_output();
  EXPECT_NE(shown.find("\rzpaykit: laying out ZPAY0101.DAT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rzpaykit: writing ZPAY0101.DAT: record 1 of "), std::string::npos) << shown;
  const std::string made = "zpaykit: demo installation in " + root + ": company 01 with 2000 employees\r\n";
  ASSERT_GE(shown.size(), made.size());
  EXPECT_EQ(shown.substr(shown.size() - made.size()), made)
      << shown.substr(shown.size() > 400 ? shown.size() - 400 : 0);
  EXPECT_FALSE(kit.find_text("zpaykit: writing")) << "the progress line is erased\n" << kit.dump();
}

// The demo script: a console is checked (0 to 31) with a clear line, and a second
// station on a console that already runs in the installation is told so before it
// starts.
TEST(DemoScript, RefusesAConsoleThatIsNoneOrAlreadyRunning) {
  TempDir directory{"zpay-demo"};
  const std::string demo = (directory / "demo").string();
  const std::string build = std::filesystem::path(bin_path("")).parent_path().parent_path().string();
  const auto demo_on = [&](const std::string& console) {
    return ProcessSpec{.argv = {source_path("tools/demo.sh"), build, console},
                       .env = {{"ZPAY_DEMO_DIR", demo}},
                       .fake_time = kScenarioTime};
  };
  for (const char* console : {"99", "32", "abc", "-1", "3x"}) {
    const CommandResult run = run_command(demo_on(console));
    EXPECT_EQ(run.status, ExitStatus::exited(2)) << console << "\n" << run.out << run.err;
    EXPECT_EQ(run.err, std::string("zpay demo: \"") + console +
                           "\" is not a console: the consoles are 0 to 31 "
                           "(./zpay demo 3).\n");
  }
  Terminal first(demo_on("3"));
  ASSERT_TRUE(first.wait_for_text("Station setup of console 03", milliseconds(30000))) << first.dump();
  Terminal second(demo_on("03"));
  EXPECT_EQ(second.wait_for_exit(), ExitStatus::exited(1)) << second.dump();
  EXPECT_TRUE(second.find_text("zpay demo: console 3 is already running in " + demo)) << second.dump();
  EXPECT_FALSE(first.wait_for_exit(milliseconds(0))) << "the first station goes on";
  Terminal other(demo_on("4"));
  EXPECT_TRUE(other.wait_for_text("Station setup of console 04")) << other.dump();
}

// ./zpay: ZPAY_JOBS caps the jobs of the build and of the tests (every processor
// without it), and a value that is no number of jobs is refused before anything runs.
// cmake and ctest are stand-ins on PATH that write down how they were called.
TEST(ZpayScript, TakesItsJobCountFromZpayJobs) {
  TempDir directory{"zpay-jobs"};
  const std::filesystem::path tools = directory / "tools", build = directory / "build",
                              calls = directory / "calls";
  std::filesystem::create_directories(tools);
  std::filesystem::create_directories(build);
  for (const char* tool : {"cmake", "ctest"}) {
    const std::filesystem::path stand_in = tools / tool;
    std::ofstream(stand_in) << "#!/bin/sh\necho \"" << tool << " $*\" >>'" << calls.string() << "'\n";
    std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  }
  const auto zpay_test = [&](std::optional<std::string> jobs) {
    std::filesystem::remove(calls);
    return run_command({.argv = {source_path("zpay"), "test"},
                        .env = {{"PATH", tools.string() + ":" + std::getenv("PATH")},
                                {"ZPAY_BUILD_DIR", build.string()},
                                {"ZPAY_JOBS", jobs}}});
  };
  const auto called = [&] {
    std::ifstream in(calls);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  CommandResult run = zpay_test("3");
  ASSERT_EQ(run.status, ExitStatus::exited(0)) << run.out << run.err;
  EXPECT_NE(called().find("cmake --build " + build.string() + " -j 3\n"), std::string::npos) << called();
  EXPECT_NE(called().find("ctest -j 3 "), std::string::npos) << called();
  run = zpay_test(std::nullopt);
  ASSERT_EQ(run.status, ExitStatus::exited(0)) << run.out << run.err;
  const CommandResult processors = run_command({.argv = {"/usr/bin/nproc"}});
  const std::string every = " -j " + processors.out.substr(0, processors.out.find('\n'));
  EXPECT_NE(called().find("cmake --build " + build.string() + every + "\n"), std::string::npos) << called();
  for (const char* jobs : {"0", "abc", "-2", "4x", ""}) {
    run = zpay_test(std::string(jobs));
    if (std::string(jobs).empty()) {
      EXPECT_EQ(run.status, ExitStatus::exited(0)) << "an empty value is unset";
      continue;
    }
    EXPECT_EQ(run.status, ExitStatus::exited(2)) << jobs;
    EXPECT_EQ(run.err, std::string("zpay: ZPAY_JOBS=\"") + jobs +
                           "\" is not a number of jobs (1 or more, ZPAY_JOBS=4).\n");
    EXPECT_EQ(called(), "") << jobs << ": nothing runs";
  }
}

}  // namespace
}  // namespace e2e
