// The screen frame: the header line as formatted, the screen reset in its modes, the
// rules with their hints, the program title centred, the company heading and the
// console number of the utility modules.
#include "dialogs/screen_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/company_file.h"
#include "dialogs/keyed_screen_fixture.h"
#include "console/station_record.h"
#include "runtime/text_helpers.h"

namespace dialogs {
namespace {

const std::string kRule(1, '\xC4');  // the PC screen's horizontal line

std::string rule(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += kRule;
  return text;
}

std::string header_line(const char* title, const char* module, uint8_t number, const char* version,
                        const char* date) {
  char line[kHeaderLineLength + 1];
  format_header_line(title, module, number, version, date, line);
  return line;
}

TEST(HeaderLine, TitleBlanksModuleNumberVersionAndDateInEightyColumns) {
  EXPECT_EQ(header_line("ACME Payroll Services", "ZPAY", 14, "02.00", "12.22.26"),
            "ACME Payroll Services" + std::string(4 + 2 + 23 + 5, ' ') + "Ver.ZPAY14:02.00 12.22.26");
  // Every part is cut or filled to its width.
  EXPECT_EQ(header_line("Corvantis+ Premier Accounting Suite", "UTIL", 2, "02.00.1", "01.05.27"),
            "Corvantis+ Premier Accoun" + std::string(2 + 23 + 5, ' ') + "Ver.UTIL02:02.00 01.05.27");
  EXPECT_EQ(header_line("", "ZPAY", 0, "", ""), std::string(55, ' ') + "Ver.ZPAY00:" + std::string(14, ' '));
}

TEST(HeaderLine, CentredColumnIsFortyLessHalfTheLength) {
  EXPECT_EQ(centred_column(22), 29);
  EXPECT_EQ(centred_column(23), 29);
  EXPECT_EQ(centred_column(0), 40);
  EXPECT_EQ(centred_column(200), 0);
}

class ScreenFrameTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::memcpy(console::station_record() + console::station::kDateOfDay, "12.22.26", 9);
    runtime::set_program_context("ZPAY", "02.00", "Work Order/Cost Center", 10);
    set_company("01", "ACME Payroll Services   ", "ACME Payroll Services");
  }
  // The program's company code, and the company record that program start loaded.
  static void set_company(const char* code, const char* name, const char* title) {
    runtime::copy_text_to(runtime::program_context().company_code,
                          sizeof runtime::ProgramContext::company_code, code);
    uint8_t* record = company_record();
    std::memset(record, 0, company_file::kRecordSize);
    std::memcpy(record + company_file::kCompanyCode, code, std::strlen(code));
    std::memcpy(record + company_file::kCompanyName, name, std::strlen(name));
    std::memcpy(record + company_file::kHeaderTitle, title, std::strlen(title));
  }
  static int attribute(int row, int column) { return cell(row, column) >> 8; }
};

TEST_F(ScreenFrameTest, ResetClearsTheScreenAndTheWindowsAndDrawsTheHeader) {
  console::print_at(10, 10, 0, "old text");
  ASSERT_EQ(console::open_window(5, 5, 4, 20, 0), 0);
  EXPECT_EQ(screen_reset(kScreenWithHeader), 0);
  EXPECT_EQ(console::current_window_number(), 0);
  EXPECT_EQ(screen_text(10), std::string(80, ' '));

  EXPECT_EQ(screen_text(0, 0, 29), "ACME Payroll Services" + std::string(8, ' '));
  EXPECT_EQ(screen_text(0, 29, 22), "Work Order/Cost Center");  // centred
  EXPECT_EQ(screen_text(0, 51, 29), "    Ver.ZPAY10:02.00 12.22.26");
  EXPECT_EQ(attribute(0, 0), 0x1F);   // flags 4
  EXPECT_EQ(attribute(0, 29), 0x70);  // flags 1

  // The company, trailing blanks removed, centred in the rule.
  EXPECT_EQ(screen_text(1), rule(27) + " 01-ACME Payroll Services " + rule(27));
  EXPECT_EQ(screen_text(21), rule(5) + "F1=Help" + rule(68));
  EXPECT_EQ(attribute(21, 0), 0x1F);
  EXPECT_EQ(screen_text(22), std::string(80, ' '));
}

TEST_F(ScreenFrameTest, UtilityModulesShowTheSuiteAndTheConsole) {
  set_company("00", "Velmo Systems, Inc.", "");
  runtime::set_program_context("UTIL", "02.00", "Specify Station", 2);
  screen_reset(kScreenWithHeader);
  EXPECT_EQ(screen_text(0, 0, 25), "Corvantis+ Premier       ");
  EXPECT_EQ(screen_text(1), rule(58) + "Console:00" + rule(12));  // company 00 is not shown

  runtime::set_program_context("ZOLN", "02.00", "Specify Station", 2);
  screen_reset(kScreenWithHeader);
  EXPECT_EQ(screen_text(0, 0, 25), "Corvantis+ Basic         ");
  EXPECT_EQ(screen_text(1, 58, 10), "Console:00");
}

// A company file whose name runs to the end of its field, with line ends in it: the
// heading stays on row 1, cut, and the rows below are left alone.
TEST_F(ScreenFrameTest, ADamagedCompanyNameStaysWithinTheRule) {
  std::string name(186, 'N');
  name[10] = '\n';
  name[20] = '\r';
  set_company("01", name.c_str(), "Title\nwith a line end");
  screen_reset(kScreenWithHeader);
  const std::string shown = " 01-NNNNNNNNNN NNNNNNNNN " + std::string(60 - 21, 'N') + " ";
  EXPECT_EQ(screen_text(1), rule(8) + shown + rule(7));
  EXPECT_EQ(screen_text(0, 0, 25), "Title with a line end    ");
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(screen_text(row), std::string(80, ' ')) << row;
}

TEST_F(ScreenFrameTest, NoCompanyHeadingForABlankCode) {
  set_company("  ", "Nobody", "Payroll");
  screen_reset(kScreenWithHeader);
  EXPECT_EQ(screen_text(1), rule(80));
  EXPECT_EQ(screen_text(0, 0, 7), "Payroll");
}

TEST_F(ScreenFrameTest, ClearOnlyAndHeaderOnly) {
  screen_reset(kScreenWithHeader);
  console::print_at(10, 10, 0, "a form");
  EXPECT_EQ(screen_reset(kScreenClearOnly), 0);
  for (int row : {0, 1, 10, 21}) EXPECT_EQ(screen_text(row), std::string(80, ' ')) << row;

  console::print_at(10, 10, 0, "a form");
  EXPECT_EQ(screen_reset(kScreenHeaderOnly), 0);
  EXPECT_EQ(screen_text(10, 10, 6), "a form");
  EXPECT_EQ(screen_text(0, 29, 22), "Work Order/Cost Center");
}

TEST_F(ScreenFrameTest, AStreamStationGetsItsClearScreenSequence) {
  use_ansi_terminal();
  keyboard.output.clear();
  screen_reset(kScreenClearOnly);
  EXPECT_NE(keyboard.output.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(console::shadow_recording_level(), 1);
}

// What the executable start installs once: every field has the calculator and the exit
// line.
TEST_F(ScreenFrameTest, OnceInstalledAFieldHasTheCalculatorAndTheExitLine) {
  console::set_calculator_hook(nullptr);
  console::set_exit_line_hook(nullptr);
  install_field_dialogs();
  char field[82] = "";
  // Control-C at the first position: the calculator's result becomes the text.
  keyboard.type(
      "\x03"
      "12+3=S" +
      kReturn);
  EXPECT_EQ(console::edit_field(5, 10, 0, 10, field), 0);
  EXPECT_STREQ(field, "15.0000");
  // Control-Z: the exit line on row 23; "a" goes back to the field.
  screens.clear();
  keyboard.type(
      "\x1a"
      "a"
      "X" +
      kReturn);
  EXPECT_EQ(console::edit_field(5, 10, 0, -10, field), 0);
  EXPECT_STREQ(field, "X");
  EXPECT_EQ(seen(1, 23, 0, 44), "Abort exit, Quit, Product menu, Module menu:");
}

}  // namespace
}  // namespace dialogs
