// Function key 1 on a real terminal, on the menus and in a form field: without AHELP
// the help text of the installation's help file for the four values the screen
// passes; with AHELP set, a window that shows those four values (and the module) and
// stays until escape. Either way the screen comes back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

enum class Screen { MainMenu, PayrollMenu, DemoMenu, DemoFormField };

struct HelpCase {
  const char* name;
  Screen screen;
  bool ahelp;
  // With AHELP: module, program, section, data code and data number. Without: the first
  // line of the text in the kit's help source.
  const char* module = "";
  int program = 0;
  int section = 0;
  char code = ' ';
  int number = 0;
  const char* text = "";
};
void PrintTo(const HelpCase& help_case, std::ostream* out) {
  *out << help_case.name;
}

// The lines of the AHELP window, as the help formats them.
std::vector<std::string> value_lines(const HelpCase& c) {
  return {"Help for application:" + std::string(c.module) + ":",
          "         Program:" + std::to_string(c.program) + ":",
          "         Section:" + std::to_string(c.section) + ":",
          "   Data or Value:" + std::string(1, c.code) + ":",
          "     Data Number:" + std::to_string(c.number) + ":",
          "<ESC>=Quit"};
}

// The AHELP window opens at row 8, column 10; its lines start at its row 1, column 1,
// and the cursor waits at its row 6, column 59.
constexpr int kValuesTop = 8 + 1;
constexpr int kValuesColumn = 10 + 1;
constexpr Position kValuesCursor{8 + 6, 10 + 59};

class Help : public ::testing::TestWithParam<HelpCase> {
 protected:
  // Starts the case's screen and waits where function key 1 is to be pressed.
  void start() {
    ASSERT_EQ(install.error(), "");
    const HelpCase& c = GetParam();
    std::vector<EnvVar> extra;
    if (c.ahelp) extra.push_back({"AHELP", "1"});
    const bool demo = c.screen == Screen::DemoMenu || c.screen == Screen::DemoFormField;
    const ProcessSpec spec = c.screen == Screen::MainMenu ? install.main_program(0, extra)
                             : c.screen == Screen::PayrollMenu
                                 ? install.station(0, "ZPAY0002.EXE", "ZPAY0002.OVR", extra)
                                 : install.dialogs_demo(0, extra);
    station.emplace(spec);
    const char* prompt = demo                           ? kDemoMenuPrompt
                         : c.screen == Screen::MainMenu ? kMainMenuPrompt
                                                        : kPayrollMenuPrompt;
    ASSERT_TRUE(wait_for_text_at(*station, 22, 0, prompt)) << station->dump();
    if (c.screen == Screen::DemoFormField) {
      ASSERT_TRUE(open_sample_form(*station)) << station->dump();
    }
    ASSERT_TRUE(station->wait_for_quiet());
    for (int row = 0; row < 24; ++row) before.push_back(station->row(row));
    cursor_before = station->cursor();
  }
  void expect_screen_as_before() {
    ASSERT_TRUE(station->wait_for([&] { return station->cursor() == cursor_before; })) << station->dump();
    ASSERT_TRUE(station->wait_for_quiet());
    for (int row = 0; row < 24; ++row)
      EXPECT_EQ(station->row(row), before[static_cast<size_t>(row)]) << "row " << row;
  }

  DialogsInstallation install{{0}};
  std::optional<Terminal> station;
  std::vector<std::string> before;
  Cursor cursor_before;
};

TEST_P(Help, FunctionKeyOneShowsTheTextOrWithAhelpTheFourValues) {
  ASSERT_NO_FATAL_FAILURE(start());
  const HelpCase& c = GetParam();
  station->key(Key::F1);
  if (c.ahelp) {
    const std::vector<std::string> lines = value_lines(c);
    for (size_t line = 0; line < lines.size(); ++line) {
      EXPECT_TRUE(wait_for_text_at(*station, kValuesTop + static_cast<int>(line), kValuesColumn, lines[line]))
          << lines[line] << "\n"
          << station->dump();
    }
    EXPECT_TRUE(wait_for_cursor(*station, kValuesCursor)) << station->dump();
    station->type("x");  // only escape closes it
    ASSERT_TRUE(station->wait_for_quiet());
    EXPECT_TRUE(station->find_text(lines[0])) << station->dump();
    station->key(Key::Escape);
  } else {
    ASSERT_TRUE(station->wait_for_text(c.text)) << station->dump();
    station->type(" ");
  }
  expect_screen_as_before();
}

// A help file that is missing: the message names it whole, on as many lines of the
// window as it takes, with its directories in the case they have on disk (the file
// service upper-cases the name it opens).
TEST(HelpFileMissing, TheMessageNamesTheWholePathInItsCaseOnDisk) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  const std::filesystem::path help_file = install.root() / "FILES" / "ORAXHELP.DAT";
  ASSERT_TRUE(std::filesystem::remove(help_file));
  Terminal station(install.main_program(0));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  station.key(Key::F1);
  ASSERT_TRUE(station.wait_for_text("File or directory not found: ")) << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());
  // The window's text lines, from the first up to the separator, joined.
  const Position first = *station.find_text("File or directory not found: ");
  std::string shown;
  for (int row = first.row; row < 24; ++row) {
    const std::string line = row_part(station, row, first.col, 60);
    if (line.find("\u2500\u2500\u2500") != std::string::npos) break;
    shown += line.substr(0, line.find_last_not_of(' ') + 1);
  }
  EXPECT_EQ(shown, "File or directory not found: " + help_file.string()) << station.dump();
  EXPECT_GT(shown.size(), 60u) << "the case is one of a path longer than a window line";
  station.type(" ");
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text("File or directory"); })) << station.dump();
}

// A zero-length help file or application table: the message of its header read
// names the file itself, not a file number the program's file list never had.
TEST(EmptyFiles, TheirMessageNamesTheFile) {
  struct Case {
    const char* folder;
    const char* file;
    bool help_key;  // the text is asked for with F1 on the main menu
  };
  for (const Case c : {Case{"FILES", "ORAXHELP.DAT", true}, Case{"USER", "UTAPPLTB.DAT", false}}) {
    SCOPED_TRACE(c.file);
    DialogsInstallation install({0});
    ASSERT_EQ(install.error(), "");
    const std::filesystem::path path = install.root() / c.folder / c.file;
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    Terminal station(c.help_key ? install.main_program(0)
                                : install.station(0, "ZPAY0002.EXE", "ZPAY0002.OVR"));
    if (c.help_key) {
      ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
      station.key(Key::F1);
    }
    ASSERT_TRUE(station.wait_for_text("End of file reached")) << station.dump();
    ASSERT_TRUE(station.wait_for_quiet());
    const Position at = *station.find_text("End of file reached");
    std::string shown = row_part(station, at.row, at.col, 60) + row_part(station, at.row + 1, at.col, 60);
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    std::string wanted = "Endoffilereached" + path.string();
    wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
    EXPECT_NE(shown.find(wanted), std::string::npos) << station.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Help,
    ::testing::Values(HelpCase{.name = "PayrollMenu",
                               .screen = Screen::PayrollMenu,
                               .ahelp = false,
                               .text = "Payroll module menu. Type a program's number as the menu"},
                      HelpCase{.name = "MainMenu",
                               .screen = Screen::MainMenu,
                               .ahelp = false,
                               .text = "Main menu. Type the beginning of a choice and press RTN:"},
                      HelpCase{.name = "PayrollMenuWithAhelp",
                               .screen = Screen::PayrollMenu,
                               .ahelp = true,
                               .module = "ZPAY",
                               .program = 0,
                               .section = 0,
                               .code = 'O',
                               .number = 0},
                      HelpCase{.name = "MainMenuWithAhelp",
                               .screen = Screen::MainMenu,
                               .ahelp = true,
                               .module = "ORAX",
                               .program = 0,
                               .section = 0,
                               .code = 'O',
                               .number = 0},
                      HelpCase{.name = "ProgramMenuWithAhelp",
                               .screen = Screen::DemoMenu,
                               .ahelp = true,
                               .module = "ZPAY",
                               .program = 0,
                               .section = 99,
                               .code = 'X',
                               .number = 0},
                      HelpCase{.name = "FormField",
                               .screen = Screen::DemoFormField,
                               .ahelp = false,
                               .text = "The first employee number of the range."},
                      HelpCase{.name = "FormFieldWithAhelp",
                               .screen = Screen::DemoFormField,
                               .ahelp = true,
                               .module = "ZPAY",
                               .program = 99,
                               .section = 1,
                               .code = 'V',
                               .number = 1}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace e2e
