// The next-program protocol of the real executables: which chain loader call each
// name leads to, the loader error line and its fall-back, the start-up failure for a
// bad environment directory, a caught signal, and the chain loader stand-in itself.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a loader that never ran
// shows up as a mismatch with the expected text.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A working directory whose KORAXC.EXE records the arguments it was started with.
struct LoaderHere {
  // Member initialisers run before the constructor's body, so the directory exists by the time the
  // loader is copied into it.
  e2e::TempDir directory{"zpay-chain"};
  LoaderHere() { fs::copy_file(e2e::test_program_path("record_args"), directory / "KORAXC.EXE"); }
  // The tests that use this path set no ZPAY_ARGS_LOG; those whose log belongs elsewhere set that
  // variable and build the path themselves.
  fs::path log() const { return directory / "args.log"; }
};

TEST(ChainProtocol, EachNameStartsTheLoaderWithTheExecutableThatHoldsIt) {
  struct Case {
    const char* executable;
    std::vector<std::string> arguments;
    // The whole expected log: the arguments the loader got, without its own name, separated by a
    // space and ended by a newline.
    const char* loader_call;
  };
  // The executable asked for depends on the name, not just on its module: ZPAY1002.OVR given to
  // ZPAY0302.EXE leads to ZPAY0202.EXE, while ZPAY1302.OVR given to ZPAY0202.EXE leads back to
  // ZPAY0302.EXE. With no argument, the first case, ZPAY0202.EXE asks for ZPAY0002.EXE and passes
  // ZPAY0202.OVR.
  const Case cases[] = {
      {"ZPAY0202.EXE", {}, "ZPAY0002.EXE ZPAY0202.OVR\n"},
      {"ZPAY0302.EXE", {"ZPAY1002.OVR"}, "ZPAY0202.EXE ZPAY1002.OVR\n"},
      {"ZPAY0202.EXE", {"ZPAY1302.OVR"}, "ZPAY0302.EXE ZPAY1302.OVR\n"},
      {"ZPAY0202.EXE", {"UTIL0202.OVR"}, "UTIL0002.EXE UTIL0202.OVR\n"},
      {"ZPAY0302.EXE", {"UTIL0202.OVR"}, "UTIL0002.EXE UTIL0202.OVR\n"},
      {"ZPAY0302.EXE", {"KORAX.OVR"}, "KORAX.EXE KORAX.OVR\n"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so a log left by an earlier case cannot satisfy this one.
    // Declared before the terminal, it is also removed after it.
    LoaderHere here;
    e2e::ProcessSpec spec{.argv = {e2e::bin_path(c.executable)}, .working_dir = here.directory.path()};
    spec.argv.insert(spec.argv.end(), c.arguments.begin(), c.arguments.end());
    e2e::Terminal station(spec);
    // The exit is awaited before the log is read; an earlier read could find it missing or
    // incomplete.
    EXPECT_EQ(station.wait_for_exit(), e2e::ExitStatus::exited(0)) << c.executable << station.dump();
    EXPECT_EQ(read_file(here.log()), c.loader_call) << c.executable;
    EXPECT_EQ(station.stty(), station.stty_at_start()) << c.executable;
  }
}

TEST(ChainProtocol, UnknownProgramOfTheModuleShowsTheErrorLineThenTheMainProgram) {
  LoaderHere here;
  e2e::Terminal station(
      {.argv = {e2e::bin_path("ZPAY0302.EXE"), "ZPAY9902.OVR"}, .working_dir = here.directory.path()});
  ASSERT_TRUE(station.wait_for_text("Touch any key to continue:")) << station.dump();
  EXPECT_TRUE(station.find_text("Error in loading overlay -ZPAY9902.OVR, code: x'0001' errno:"))
      << station.dump();
  EXPECT_FALSE(fs::exists(here.log()));  // nothing is started before the key
  // The key ends the wait and lets the fall-back start, so the exit and the log are checked after
  // it.
  station.type(" ");
  EXPECT_EQ(station.wait_for_exit(), e2e::ExitStatus::exited(0)) << station.dump();
  // No program of this process set a module code, so the fall-back is the main program.
  EXPECT_EQ(read_file(here.log()), "KORAX.EXE KORAX.OVR\n");
}

// The working directory stays empty and the loader is in the APROGS directory alone, so a log can
// only come from that copy. ZPAY_ARGS_LOG puts the log beside it.
TEST(ChainProtocol, WithoutALoaderHereTheOneInAprogsIsStarted) {
  e2e::TempDir here("zpay-chain-here");
  e2e::TempDir programs("zpay-chain-progs");
  fs::copy_file(e2e::test_program_path("record_args"), programs / "KORAXC.EXE");
  e2e::Terminal station({.argv = {e2e::bin_path("ZPAY0202.EXE"), "ZPAY1402.OVR"},
                         .env = {{"APROGS", programs.path().string() + "/"},
                                 {"ZPAY_ARGS_LOG", (programs / "args.log").string()}},
                         .working_dir = here.path()});
  EXPECT_EQ(station.wait_for_exit(), e2e::ExitStatus::exited(0)) << station.dump();
  EXPECT_EQ(read_file(programs / "args.log"), "ZPAY0302.EXE ZPAY1402.OVR\n");
}

TEST(StartUp, MissingEnvironmentDirectoryEndsWithTheThreeLines) {
  LoaderHere here;
  e2e::Terminal station({.argv = {e2e::bin_path("ZPAY0202.EXE"), "ZPAY1002.OVR"},
                         .env = {{"AUSER", "/nonexistent/zpay/"}},
                         .working_dir = here.directory.path()});
  // The refusal also ends with status 0, so the status alone does not tell it from a normal run;
  // the three lines and the absent log do.
  EXPECT_EQ(station.wait_for_exit(), e2e::ExitStatus::exited(0)) << station.dump();
  EXPECT_TRUE(station.find_text("Invalid Environment Variable \"AUSER\".")) << station.dump();
  EXPECT_TRUE(station.find_text("Please correct and re-try.")) << station.dump();
  EXPECT_TRUE(station.find_text("Exiting to Operating System.")) << station.dump();
  EXPECT_FALSE(fs::exists(here.log()));
}

TEST(StartUp, TerminationSignalWhileWaitingForAKeyIsCaughtAndTheTerminalRestored) {
  LoaderHere here;
  e2e::Terminal station(
      {.argv = {e2e::bin_path("ZPAY0302.EXE"), "ZPAY9902.OVR"}, .working_dir = here.directory.path()});
  ASSERT_TRUE(station.wait_for_text("Touch any key to continue:")) << station.dump();
  // Without this check the comparison at the end would also pass if the terminal had never been
  // changed.
  EXPECT_NE(station.stty(), station.stty_at_start());  // raw mode while it waits
  ASSERT_TRUE(station.send_signal(SIGTERM));
  // An ordinary exit with 255, not death by the signal, shows that the program handled SIGTERM,
  // which is signal 15, itself.
  EXPECT_EQ(station.wait_for_exit(), e2e::ExitStatus::exited(255)) << station.dump();
  EXPECT_TRUE(station.find_text("SIGNAL 15 CAUGHT!")) << station.dump();
  EXPECT_EQ(station.stty(), station.stty_at_start());
}

TEST(ChainLoader, StartsTheTargetFoundIgnoringCaseWithTheNameAsArgumentOne) {
  e2e::TempDir programs("zpay-loader");
  // The copy has a lower-case name while the loader is asked for ZPAY0302.EXE, so on a
  // case-sensitive file system an exact lookup would miss it.
  fs::copy_file(e2e::test_program_path("record_args"), programs / "zpay0302.exe");
  auto result = e2e::run_command({.argv = {e2e::bin_path("KORAXC.EXE"), "ZPAY0302.EXE", "ZPAY1302.OVR"},
                                  .env = {{"APROGS", programs.path().string() + "/"},
                                          {"ZPAY_ARGS_LOG", (programs / "args.log").string()}},
                                  .working_dir = programs.path()});
  EXPECT_EQ(result.status, e2e::ExitStatus::exited(0)) << result.out << result.err;
  // The loader's first argument, the target, is used up in finding the program; the second is
  // passed on as the target's first.
  EXPECT_EQ(read_file(programs / "args.log"), "ZPAY1302.OVR\n");
}

TEST(ChainLoader, MissingTargetIsReportedThenTheModuleMenuOrTheMainProgram) {
  e2e::TempDir programs("zpay-loader");
  // Just the module's menu is installed, so the requested ZPAY0302.EXE is missing but the
  // fall-back can start.
  fs::copy_file(e2e::test_program_path("record_args"), programs / "ZPAY0002.EXE");
  e2e::Terminal menu_there({.argv = {e2e::bin_path("KORAXC.EXE"), "ZPAY0302.EXE", "ZPAY1302.OVR"},
                            .env = {{"APROGS", programs.path().string() + "/"},
                                    {"ZPAY_ARGS_LOG", (programs / "args.log").string()}},
                            .working_dir = programs.path()});
  ASSERT_TRUE(menu_there.wait_for_text("Program ZPAY1302.OVR is not installed.")) << menu_there.dump();
  menu_there.type("x");
  EXPECT_EQ(menu_there.wait_for_exit(), e2e::ExitStatus::exited(0)) << menu_there.dump();
  // The menu gets its own name, ZPAY0002.OVR, not the ZPAY1302.OVR that could not be started.
  EXPECT_EQ(read_file(programs / "args.log"), "ZPAY0002.OVR\n");

  // Neither the module's menu nor the main program: the loader gives up, once.
  e2e::TempDir empty("zpay-loader-empty");
  // Here the missing target is the module's menu itself, and the directory holds no main program
  // either. One key must be enough to end the loader, now with status 1 where the successful
  // fall-back above gave 0.
  e2e::Terminal nothing({.argv = {e2e::bin_path("KORAXC.EXE"), "ZPAY0002.EXE", "ZPAY0002.OVR"},
                         .env = {{"APROGS", empty.path().string() + "/"}},
                         .working_dir = empty.path()});
  ASSERT_TRUE(nothing.wait_for_text("Program ZPAY0002.OVR is not installed.")) << nothing.dump();
  nothing.type("x");
  EXPECT_EQ(nothing.wait_for_exit(), e2e::ExitStatus::exited(1)) << nothing.dump();
}

}  // namespace
