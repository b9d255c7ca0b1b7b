// The installation the operator-dialog scenarios run on: the kit's demo company in a
// temporary directory, station records for the consoles a scenario names, and the way
// a station starts a program there (the kit's environment lines, TERMNO, the fake
// clock of 2026-12-22 and the installation as working directory, as ./zpay demo does).
// Each installation has a program directory of its own (links to the build's
// executables): the start-up checks create a temporary file named after the console in
// the program directory, so scenarios running side by side on the same console number
// must not share it. Also the screen helpers the scenarios share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

inline constexpr const char* kScenarioTime = "2026-12-22 10:00:00";
// The date of the day that station setup offers and the kit writes on that day.
inline constexpr const char* kScenarioDate = "12.22.26";

// The menu prompts of the main menu, the payroll menu and the dialogs demo.
inline constexpr const char* kMainMenuPrompt = "Select- Quit,Payroll,Station Setup:";
inline constexpr const char* kPayrollMenuPrompt = "Select- Quit,10,11,13,14:";
inline constexpr const char* kDemoMenuPrompt = "Select- Quit,Form,Amount:";

class DialogsInstallation {
 public:
  // Makes the demo company (with the further options of `zpaykit demo` given, such as
  // "--employees", "300") and, for each console named, a "PC colour screen" station.
  explicit DialogsInstallation(std::initializer_list<int> consoles_with_station = {},
                               std::vector<std::string> demo_options = {}) {
    std::error_code failed;
    std::filesystem::create_directory(programs_, failed);
    for (const auto& entry : std::filesystem::directory_iterator(bin_path(""), failed)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".EXE")
        std::filesystem::create_symlink(entry.path(), programs_ / name, failed);
    }
    if (failed) {
      error_ = "program directory: " + failed.message();
      return;
    }
    std::vector<std::string> demo = {"demo", root_.string(), "--programs", programs_.string()};
    demo.insert(demo.end(), demo_options.begin(), demo_options.end());
    if (!kit(demo)) return;
    for (int console : consoles_with_station) add_station(console, "pc-colour");
    CommandResult env = run_command({.argv = {bin_path("zpaykit"), "env", root_.string()}});
    if (env.status != ExitStatus::exited(0)) {
      error_ += "zpaykit env: " + env.err;
      return;
    }
    std::istringstream lines(env.out);
    for (std::string line; std::getline(lines, line);) {
      const std::string prefix = "export ";
      const size_t equals = line.find('=');
      if (line.rfind(prefix, 0) != 0 || equals == std::string::npos) continue;
      environment_.push_back({line.substr(prefix.size(), equals - prefix.size()), line.substr(equals + 1)});
    }
    if (environment_.size() != 3) error_ += "zpaykit env gave:\n" + env.out;
  }

  // Empty when the installation was made; what went wrong otherwise.
  const std::string& error() const { return error_; }
  const std::filesystem::path& root() const { return root_; }

  bool add_station(int console, const std::string& preset) {
    return kit({"station", root_.string(), "--console", std::to_string(console), "--preset", preset, "--date",
                kScenarioDate});
  }

  // What a station on `console` starts: an executable of the program directory (or a
  // test-only program, given by its path) with argument 1, AHELP removed unless `extra` sets it.
  ProcessSpec station(int console, const std::string& executable, const std::string& argument,
                      std::vector<EnvVar> extra = {}) const {
    ProcessSpec spec{
        .argv = {executable.find('/') == std::string::npos ? (programs_ / executable).string() : executable},
        .env = environment_,
        .working_dir = root_.string(),
        .fake_time = kScenarioTime};
    if (!argument.empty()) spec.argv.push_back(argument);
    spec.env.push_back({"TERMNO", std::to_string(console)});
    spec.env.push_back({"AHELP", std::nullopt});
    spec.env.insert(spec.env.end(), extra.begin(), extra.end());
    return spec;
  }
  // The suite's main program on the console, as ./zpay demo starts it.
  ProcessSpec main_program(int console, std::vector<EnvVar> extra = {}) const {
    return station(console, "KORAX.EXE", "KORAX.OVR", std::move(extra));
  }
  // The test-only program of the dialogs (program 99 of the payroll module).
  ProcessSpec dialogs_demo(int console, std::vector<EnvVar> extra = {}) const {
    return station(console, test_program_path("dialogs_demo"), "", std::move(extra));
  }

  // The 810-byte station record of the console in "UTCONFIG.DAT" (record console + 1).
  std::string station_record(int console) const {
    std::ifstream in(root_ / "USER" / "UTCONFIG.DAT", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = static_cast<size_t>(console + 1) * 810;
    return file.size() >= at + 810 ? file.substr(at, 810) : std::string();
  }

 private:
  bool kit(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), bin_path("zpaykit"));
    CommandResult result = run_command({.argv = arguments});
    if (result.status == ExitStatus::exited(0)) return true;
    error_ += "zpaykit " + arguments[1] + ": " + result.out + result.err + "\n";
    return false;
  }

  TempDir directory_{"zpay-e2e"};
  std::filesystem::path root_ = directory_ / "inst";  // short: the kit's path table allows ~45
  std::filesystem::path programs_ = directory_ / "progs";
  std::vector<EnvVar> environment_;
  std::string error_;
};

// The number of characters of a UTF-8 text.
inline size_t utf8_length(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// The cells of row `row` from `column` on, `length` of them, as UTF-8 text.
inline std::string row_part(const Terminal& terminal, int row, int column, size_t length) {
  std::string text;
  for (int c = column; c < column + static_cast<int>(length) && c < terminal.size().cols; ++c) {
    text += terminal.cell(row, c).text;
  }
  return text;
}

// Waits until the text stands at the row and column.
inline bool wait_for_text_at(Terminal& terminal, int row, int column, const std::string& text,
                             milliseconds timeout = kDefaultWait) {
  const size_t cells = utf8_length(text);
  return terminal.wait_for([&] { return row_part(terminal, row, column, cells) == text; }, timeout);
}

// Where the kit's sample form (program 99, form 1, at row 3, column 2) has its fields.
inline constexpr Position kFromEmployeeField{5, 19};
inline constexpr Position kPostField{6, 37};
inline constexpr Position kWorkersCompField{7, 19};
inline constexpr Position kRateField{7, 37};

// Waits until the cursor stands at the position.
inline bool wait_for_cursor(Terminal& terminal, Position at, milliseconds timeout = kDefaultWait) {
  return terminal.wait_for([&] { return terminal.cursor().row == at.row && terminal.cursor().col == at.col; },
                           timeout);
}

// Station setup asks four fields of the station and three of each of printers 0 to 5.
inline constexpr int kStationFields = 4;
inline constexpr int kPrinterFields = 6 * 3;
// Accepts that many fields as shown.
inline void accept_fields(Terminal& terminal, int count) {
  for (int field = 0; field < count; ++field) terminal.key(Key::Enter);
}

// Answers the dialogs demo's menu with "Form" and waits for the form's first field.
inline bool open_sample_form(Terminal& terminal) {
  terminal.type("F\r");
  return wait_for_cursor(terminal, kFromEmployeeField);
}

// A scenario on the dialogs demo, started on console 0 of a new installation (with
// the extra environment a scenario gives) and waiting at its menu.
class DialogsDemoTest : public ::testing::Test {
 protected:
  explicit DialogsDemoTest(std::vector<EnvVar> extra = {})
      : station(install.dialogs_demo(0, std::move(extra))) {}
  void SetUp() override {
    ASSERT_EQ(install.error(), "");
    ASSERT_TRUE(wait_for_text_at(station, 22, 0, kDemoMenuPrompt)) << station.dump();
  }

  DialogsInstallation install{{0}};
  Terminal station;
};

}  // namespace e2e
