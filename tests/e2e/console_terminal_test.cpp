// The terminal under a station: the keys of the terminal types a station runs on
// (xterm, screen, tmux, the Linux console) arrive as PC keys and never type letters;
// the window changes size and the screen is drawn again at once, with the line of a
// too-small terminal, in both personalities; the input ends (standard input from
// /dev/null, a hung-up terminal) and the station ends as the hang-up signal ends it,
// at once and without spinning; and after the program ends the terminal has its own
// colours again.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// Processor time of the children reaped so far, in seconds.
double children_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where the main menu's answer field starts, after its prompt.
constexpr int kAnswerColumn = 35;
static_assert(std::char_traits<char>::length(kMainMenuPrompt) == kAnswerColumn);

struct TerminalKeys {
  const char* name;
  const char* term;
  std::vector<std::string> keys;  // Home, End, Page Up, Page Down, Insert, F10, and others
};
void PrintTo(const TerminalKeys& c, std::ostream* out) {
  *out << c.name;
}

class KeysOfTheTerminal : public ::testing::TestWithParam<TerminalKeys> {};

// Not one of the keys types anything into the answer; Page Down and Enter used to quit
// the whole system (Page Down typed "Q").
TEST_P(KeysOfTheTerminal, TypeNothingIntoTheMainMenusAnswer) {
  const TerminalKeys& c = GetParam();
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  Terminal station(install.main_program(0, {{"TERM", c.term}}));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  for (const std::string& key : c.keys) station.type(key);
  ASSERT_TRUE(station.wait_for_quiet(milliseconds(300)));
  EXPECT_EQ(row_part(station, 22, kAnswerColumn, 15), std::string(15, '_')) << station.dump();
  // Page Down, then Enter: the main menu stays.
  station.type(c.keys[3] + "\r");
  ASSERT_TRUE(station.wait_for_quiet(milliseconds(300)));
  EXPECT_FALSE(station.wait_for_exit(milliseconds(0))) << station.dump();
  EXPECT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  station.type("Q\r");
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, KeysOfTheTerminal,
    ::testing::Values(
        TerminalKeys{"Xterm",
                     "xterm",
                     {"\x1b[H", "\x1b[F", "\x1b[5~", "\x1b[6~", "\x1b[2~", "\x1b[21~", "\x1bOH", "\x1b[1;5C",
                      "\x1b[24;2~", "\x1b[99~"}},
        TerminalKeys{"Screen", "screen", {"\x1b[1~", "\x1b[4~", "\x1b[5~", "\x1b[6~", "\x1b[2~", "\x1b[21~"}},
        TerminalKeys{"Tmux",
                     "tmux-256color",
                     {"\x1b[1~", "\x1b[4~", "\x1b[5~", "\x1b[6~", "\x1b[2~", "\x1b[21~", "\x1b[1;5D"}},
        TerminalKeys{
            "LinuxConsole",
            "linux",
            {"\x1b[1~", "\x1b[4~", "\x1b[5~", "\x1b[6~", "\x1b[2~", "\x1b[21~", "\x1b[[E", "\x1b\t"}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct Personality {
  const char* name;
  const char* preset;
};
void PrintTo(const Personality& c, std::ostream* out) {
  *out << c.name;
}

class TerminalSize : public ::testing::TestWithParam<Personality> {};

TEST_P(TerminalSize, TheScreenIsDrawnAgainAtOnceWithTheLineOfATooSmallTerminal) {
  DialogsInstallation install;
  ASSERT_EQ(install.error(), "");
  ASSERT_TRUE(install.add_station(1, GetParam().preset));
  Terminal station(install.main_program(1));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());

  station.resize({20, 70});
  EXPECT_TRUE(
      wait_for_text_at(station, 19, 0, "Terminal is 70 x 20; the screen needs 80 x 25.", milliseconds(2000)))
      << station.dump();

  station.resize({25, 80});
  EXPECT_TRUE(station.wait_for(
      [&] {
        return row_part(station, 22, 0, kAnswerColumn) == kMainMenuPrompt &&
               !station.find_text("Terminal is") && row_part(station, 6, 30, 7) == "Payroll";
      },
      milliseconds(2000)))
      << station.dump();
  station.type("Q\r");
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
}

INSTANTIATE_TEST_SUITE_P(Personalities, TerminalSize,
                         ::testing::Values(Personality{"PcScreen", "pc-colour"},
                                           Personality{"AnsiTerminal", "ansi"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

struct Executable {
  const char* name;
  const char* file;
  std::vector<std::string> arguments;
};
void PrintTo(const Executable& c, std::ostream* out) {
  *out << c.name;
}

class EndOfInput : public ::testing::TestWithParam<Executable> {};

// Standard input at its end from the start: the station ends by itself within a
// second, as the hang-up signal ends it, using next to no processor time.
TEST_P(EndOfInput, FromDevNullEndsTheStationAsTheHangUpSignalDoes) {
  const Executable& c = GetParam();
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  ProcessSpec spec = install.station(0, c.file, c.arguments[0]);
  spec.argv.insert(spec.argv.end(), c.arguments.begin() + 1, c.arguments.end());
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null_input, 0);
  const double cpu_before = children_cpu_seconds();
  const auto started = std::chrono::steady_clock::now();
  CommandResult result = run_command(spec, {.stdin_fd = null_input, .timeout = milliseconds(5000)});
  const auto took = std::chrono::steady_clock::now() - started;
  ::close(null_input);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, ExitStatus::exited(255)) << result.out << result.err;
  EXPECT_NE(result.out.find("SIGNAL 1 CAUGHT!"), std::string::npos) << result.out;
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_LT(children_cpu_seconds() - cpu_before, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Executables, EndOfInput,
    ::testing::Values(Executable{"MainProgram", "KORAX.EXE", {"KORAX.OVR"}},
                      Executable{"PayrollMenu", "ZPAY0002.EXE", {"ZPAY0002.OVR"}},
                      Executable{"StationSetup", "UTIL0002.EXE", {"UTIL0202.OVR"}},
                      Executable{"AuditOverlay", "ZPAY0202.EXE", {"ZPAY1002.OVR"}},
                      Executable{"PostingOverlay", "ZPAY0302.EXE", {"ZPAY1302.OVR"}},
                      Executable{"ChainLoader", "KORAXC.EXE", {"ZPAY0002.EXE", "ZPAY0002.OVR"}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(HungUpTerminal, EndsTheStationAtOnceWithoutSpinning) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  const double cpu_before = children_cpu_seconds();
  Terminal station(install.main_program(0));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  station.hang_up();
  EXPECT_EQ(station.wait_for_exit(milliseconds(1000)), ExitStatus::exited(255));
  EXPECT_LT(children_cpu_seconds() - cpu_before, 0.2) << "start-up and the menu included";
}

TEST(AfterTheProgram, TheTerminalHasItsOwnColoursAgain) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  Terminal station(install.main_program(0));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kMainMenuPrompt)) << station.dump();
  station.type("Q\r");
  ASSERT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
  int coloured = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell cell = station.cell(row, column);
      coloured += cell.fg != kDefaultColor || cell.bg != kDefaultColor;
    }
  }
  EXPECT_EQ(coloured, 0) << "cells left with colours of their own\n" << station.dump();
}

}  // namespace
}  // namespace e2e
