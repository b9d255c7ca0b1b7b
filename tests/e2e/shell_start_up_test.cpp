// What the start-up refuses before a station touches a file: a console number that is
// negative, too large to read or no number (TERMNO=-1 would have written the station
// record over the configuration file's header, TERMNO=-5 over a printer), and a
// directory too long for the system's paths (AUSER cut short, the station went round
// between the main menu and station setup without a word). Each gets one clear line
// and status 0, and the installation's files stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

std::string configuration(const DialogsInstallation& install) {
  std::ifstream in(install.root() / "USER" / "UTCONFIG.DAT", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StartUp, AConsoleNumberOutsideTheConsolesIsRefused) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  const std::string before = configuration(install);
  for (const char* termno : {"-1", "-5", "99999999999999999999", "abc"}) {
    ProcessSpec spec = install.main_program(0);
    spec.env.push_back({"TERMNO", termno});
    Terminal station(spec);
    EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << termno << "\n" << station.dump();
    EXPECT_TRUE(station.find_text("is not a console number: 0 to 31")) << termno << "\n" << station.dump();
    EXPECT_EQ(configuration(install), before) << termno;
  }
}

TEST(StartUp, ADirectoryTooLongForThePathsIsRefusedNamingItAndTheLimit) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  // The same directory, named through a long chain of links to it.
  std::filesystem::path longer = install.root();
  for (int level = 0; longer.string().size() < 70; ++level) {
    const std::string name = "through-link-" + std::to_string(level);
    std::filesystem::create_directory_symlink(install.root(), install.root() / name);
    longer /= name;
  }
  const std::string user = (longer / "USER").string() + "/";
  ProcessSpec spec = install.main_program(0);
  spec.env.push_back({"AUSER", user});
  Terminal station(spec);
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
  EXPECT_TRUE(station.find_text("AUSER is " + std::to_string(user.size()) +
                                " characters long; a directory of the system can have at most 67."))
      << station.dump();
}

}  // namespace
}  // namespace e2e
