// The screen frame of an application program on a real terminal, character for
// character: row 0 the header line (the company's header title, module code, program
// number, version and the date of the day) with the program title centred over it,
// row 1 the rule with the company centred, row 21 the rule with the key hint and the
// field editor's mode; the header and rules in one look, the program title in another.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// Record 0 of the company file: code at 0, name from 3, header title from 189.
struct CompanyHeader {
  std::string code, name, title;
};
CompanyHeader company_header(const DialogsInstallation& install) {
  std::ifstream in(install.root() / "USER" / "ZPAY01DS.DAT", std::ios::binary);
  std::string record(216, '\0');
  in.read(record.data(), 216);
  auto text_at = [&](size_t offset, size_t size) {
    std::string text = record.substr(offset, size);
    return text.substr(0, text.find('\0'));
  };
  CompanyHeader header{text_at(0, 3), text_at(3, 186), text_at(189, 27)};
  header.name.erase(header.name.find_last_not_of(' ') + 1);
  return header;
}

// A text centred on the screen starts at column 40 minus half its length.
std::string with_centred(std::string line, const std::string& text) {
  return line.replace(40 - text.size() / 2, text.size(), text);
}

// A rule of 80 of the station's horizontal-line characters (CP437 C4h, shown as
// U+2500) with texts over it at their columns.
std::string rule_with(std::initializer_list<std::pair<size_t, std::string>> texts) {
  std::string line(80, '\x01');
  for (const auto& [column, text] : texts) line.replace(column, text.size(), text);
  std::string shown;
  for (char c : line) shown += c == '\x01' ? std::string("\u2500") : std::string(1, c);
  return shown;
}

struct FrameCase {
  const char* name;
  const char* executable;  // empty: the dialogs demo
  const char* argument;
  const char* prompt;
  int program_number;
  const char* version;
  const char* program_title;
};
void PrintTo(const FrameCase& frame, std::ostream* out) {
  *out << frame.name;
}

class ScreenFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ScreenFrame, HeaderAndRulesMatchCharacterForCharacter) {
  const FrameCase& c = GetParam();
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  const CompanyHeader company = company_header(install);
  ASSERT_EQ(company.code, "01");
  Terminal station(*c.executable ? install.station(0, c.executable, c.argument) : install.dialogs_demo(0));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, c.prompt)) << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());

  // The header's "%02.2d" of a program number is its two digits.
  char header[81];
  std::snprintf(header, sizeof header, "%-25.25s  %s     Ver.%4.4s%02d:%5.5s %8.8s", company.title.c_str(),
                std::string(23, ' ').c_str(), "ZPAY", c.program_number, c.version, kScenarioDate);
  EXPECT_EQ(row_part(station, 0, 0, 80), with_centred(header, c.program_title));
  const std::string company_text = " " + company.code + "-" + company.name + " ";
  EXPECT_EQ(row_part(station, 1, 0, 80), rule_with({{40 - company_text.size() / 2, company_text}}));
  EXPECT_EQ(row_part(station, 21, 0, 80), rule_with({{5, "F1=Help"}, {72, "Chg"}}));

  // Flags 4 for the header and the rules, flags 1 for the program title.
  const int title_column = 40 - static_cast<int>(std::string(c.program_title).size()) / 2;
  const Cell frame = station.cell(0, 0);
  const Cell title = station.cell(0, title_column);
  EXPECT_TRUE(frame.fg != title.fg || frame.bg != title.bg || frame.reverse != title.reverse);
  for (Position at : {Position{0, 79}, Position{1, 0}, Position{21, 5}, Position{21, 79}}) {
    const Cell cell = station.cell(at.row, at.col);
    EXPECT_TRUE(cell.fg == frame.fg && cell.bg == frame.bg && cell.reverse == frame.reverse) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ScreenFrame,
                         ::testing::Values(FrameCase{"PayrollMenu", "ZPAY0002.EXE", "ZPAY0002.OVR",
                                                     kPayrollMenuPrompt, 0, "02.00", "Payroll Menu"},
                                           FrameCase{"ProgramNinetyNine", "", "", kDemoMenuPrompt, 99,
                                                     "02.00", "Dialogs Demo"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A company file whose name fills its field to the end, with line ends in it: the
// heading stays within the rule of row 1 and the program area below is untouched.
TEST(DamagedCompanyFile, TheNameStaysWithinItsRow) {
  DialogsInstallation install({0});
  ASSERT_EQ(install.error(), "");
  {
    std::fstream file(install.root() / "USER" / "ZPAY01DS.DAT",
                      std::ios::binary | std::ios::in | std::ios::out);
    std::string name(186, 'N');
    name[30] = '\n';
    name[31] = '\r';
    file.seekp(3);
    file.write(name.data(), static_cast<std::streamsize>(name.size()));
  }
  Terminal station(install.station(0, "ZPAY0002.EXE", "ZPAY0002.OVR"));
  ASSERT_TRUE(wait_for_text_at(station, 22, 0, kPayrollMenuPrompt)) << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());
  const std::string rule_row = station.row(1);
  EXPECT_NE(rule_row.find(" 01-NNNN"), std::string::npos) << station.dump();
  EXPECT_EQ(rule_row.substr(0, 3), "\u2500") << "the rule still begins the row\n" << station.dump();
  for (int row : {2, 3, 4}) EXPECT_EQ(station.row(row), "") << row << "\n" << station.dump();
  EXPECT_EQ(station.row(5).substr(24), "10  Work Order/Cost Center") << station.dump();
}

}  // namespace
}  // namespace e2e
