// The page writer: placing texts, fills and fields (clipped to the line width),
// normal and repeated sections, the print modes, line ends by device, the screen's
// pause, page ends, section sizes, and the stop keys while printing.
#include "report/page_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_fixture.h"
#include "report/report_hooks.h"
#include "report/report_notice.h"
#include "shell/dispatcher.h"

namespace report {
namespace {

std::string spaces(size_t count) {
  return std::string(count, ' ');
}
std::string lines_of(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The rest of a page of 10 lines after `written` lines: 80 spaces each, in a file.
std::string padding_after(int written) {
  std::string padding;
  for (int line = written; line < 10; ++line) padding += spaces(80) + "\r\n";
  return padding;
}

int work_file_deletions = 0;

// Report 1: 80 columns, 10 lines a page, 2 kept free.
// Section 1 (normal, 3 lines): a text at column 75, a fill from 1 to 132, variable 1
// twice on line 3, and a text on line 5, beyond the section.
// Section 2 (repeated at offsets 0, 10, 20): a text, variable 1 and a fill 70..75.
// Section 3 (normal, 1 line): a text and variable 1 as an amount.
const std::vector<StoredRecord> kLayout = {
    report_header(1, 15, 3, 10, 80, 2),
    section_header(1, 1, 'N', 3),
    text_item(1, 1, 1, 75, "ABCDEFGHIJ"),
    fill_item(1, 1, 2, 1, 132, '-'),
    variable_item(1, 1, 3, 10, 1, 'T', 6),
    variable_item(1, 1, 3, 30, 1, 'T', 6),
    text_item(1, 1, 5, 1, "GONE"),
    section_header(1, 2, 'R', 1),
    repeat_record(1, 2, {0, 10, 20}),
    text_item(1, 2, 1, 1, "r"),
    fill_item(1, 2, 1, 70, 75, '*'),
    variable_item(1, 2, 1, 3, 1, 'I', 3),
    section_header(1, 3, 'N', 1),
    text_item(1, 3, 1, 1, "x"),
    variable_item(1, 3, 1, 5, 1, 'D', 7, 2),
};

const std::string kSection1 = lines_of(
    {spaces(74) + "ABCDEF", std::string(80, '-'), spaces(9) + "abc   " + spaces(14) + "abc   " + spaces(45)});

class PageWriterTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    write_layouts(kLayout);
    ASSERT_EQ(open_print_layout(), 0);
    ASSERT_EQ(bind_print_variable(1, 1, text), 0);
    ASSERT_EQ(bind_print_variable(2, 1, &count), 0);
    ASSERT_EQ(bind_print_variable(3, 1, &amount), 0);
    ASSERT_EQ(begin_report_output(run, report_file_device("OUT.TXT")), 0);
  }
  // The report file after the end of the run, which finishes the page.
  std::string report_file() {
    end_report(run);
    return dir.read("OUT.TXT");
  }

  char text[7] = "abc";
  int16_t count = 0;
  double amount = 1.5;
};

TEST_F(PageWriterTest, ANormalSectionPlacesItsItemsLineByLine) {
  EXPECT_EQ(print_section(run, 1, 0, kModeNormal), 0);
  EXPECT_EQ(run.page_line_count, 3);
  EXPECT_EQ(report_file(), kSection1 + padding_after(3));
}

TEST_F(PageWriterTest, ARepeatedSectionWritesItsLineAfterTheLastRepetition) {
  for (int16_t n = 1; n <= 3; ++n) {
    count = n;
    print_section(run, 2, 1, kModeNormal);
    EXPECT_EQ(run.page_line_count, n < 3 ? 0 : 1);
  }
  // The fill of the second repetition starts at column 80 and is cut there; the third
  // repetition's fill lies beyond the line.
  EXPECT_EQ(report_file(), lines_of({"r 01 " + spaces(5) + "r 02 " + spaces(5) + "r 03 " + spaces(44) +
                                     "******" + spaces(4) + "*"}) +
                               padding_after(1));
}

TEST_F(PageWriterTest, TheModesAlignBlankOrSkipTheSection) {
  print_section(run, 3, 0, kModeNormal);
  print_section(run, 3, 0, kModeAlignment);
  print_section(run, 3, 0, kModeBlank);
  print_section(run, 1, 0, kModeBlankLine);
  print_section(run, 9, 0, kModeNormal);  // not in the layout: nothing
  EXPECT_EQ(report_file(),
            lines_of({"x     1.50 " + spaces(69), "x   XXXXXXX" + spaces(69), spaces(80), spaces(80)}) +
                padding_after(4));
}

TEST_F(PageWriterTest, APageEndPadsToThePageLength) {
  print_section(run, 1, 0, kModeNormal);
  end_page(run);
  EXPECT_EQ(run.page_line_count, 0);
  print_section(run, 1, 0, kModeNormal);
  end_page(run);
  EXPECT_EQ(report_file(), kSection1 + padding_after(3) + kSection1 + padding_after(3));
}

TEST_F(PageWriterTest, BlankLinesReachAPrinterAsLineEndsOnly) {
  end_report(run);
  run.device.kind = device::kPrinter;
  print_section(run, 3, 0, kModeBlank);
  end_page(run);
  std::string line_ends;
  for (int line = 0; line < 10; ++line) line_ends += "\r\n";
  EXPECT_EQ(dir.read("LPT1.PRN"), line_ends);
}

// A run that stopped on a failure writes no more lines, so they cannot count towards
// the page: the end of the page (and the printer's release, which ends it) returns at
// once instead of padding for ever.
TEST_F(PageWriterTest, APageEndAfterAFailureWritesNothingAndReturns) {
  end_report(run);
  run.device.kind = device::kPrinter;
  print_section(run, 1, 0, kModeNormal);
  stop_report_run(5);
  print_section(run, 1, 0, kModeNormal);
  end_page(run);
  EXPECT_EQ(run.page_line_count, 0);
  EXPECT_EQ(dir.read("LPT1.PRN"), kSection1);
}

TEST_F(PageWriterTest, SectionSizesForPageBreaks) {
  print_section(run, 1, 0, kModeNormal);
  int16_t available = 0, current = 0, lines = -1, repeats = -1;
  EXPECT_EQ(section_page_info(run, 2, &available, &current, &lines, &repeats), 0);
  EXPECT_EQ(available, 8);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(section_page_info(run, 1, &available, &current, &lines, &repeats), 0);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(repeats, 0);
  lines = repeats = -1;
  EXPECT_EQ(section_page_info(run, 9, &available, &current, &lines, &repeats), kSectionNotFound);
  EXPECT_EQ(shown_message(), "67/52");
  EXPECT_EQ(lines, -1);
  EXPECT_EQ(repeats, -1);
}

TEST_F(PageWriterTest, TwoStopKeysInARowEndTheWatchForTheRun) {
  console.fake.type("!!s");
  print_section(run, 1, 0, kModeNormal);
  EXPECT_EQ(page_writer().keyboard_check, 0);
  EXPECT_EQ(console.fake.keys.size(), 1u);  // the 's' was not taken
  EXPECT_EQ(report_file(), kSection1 + padding_after(3));
}

TEST_F(PageWriterTest, AStopKeyBetweenOthersDoesNotEndTheWatch) {
  console.fake.type(
      "!x!s"
      "z"
      "c");
  print_section(run, 1, 0, kModeNormal);
  EXPECT_EQ(page_writer().keyboard_check, 1);
  EXPECT_TRUE(console.fake.keys.empty());
  // The report file was closed at the stop and opened again for appending.
  EXPECT_EQ(report_file(), kSection1 + padding_after(3));
}

// After a stop and a continue the report file is opened again for appending: the
// notice of where the report went counts the pages written before the stop too.
TEST_F(PageWriterTest, PagesBeforeAStopCountInTheNotice) {
  print_section(run, 1, 0, kModeNormal);
  end_page(run);
  console.fake.type("sc");
  print_section(run, 1, 0, kModeNormal);
  end_page(run);
  EXPECT_EQ(report_file(), kSection1 + padding_after(3) + kSection1 + padding_after(3));
  show_kept_report_notice();
  const std::string notice(runtime::trim_trailing(screen_text(23)));
  EXPECT_EQ(notice.substr(notice.rfind(':')), ": 2 pages.") << notice;
}

TEST_F(PageWriterTest, WithoutWatchingTheKeyboardNothingIsTaken) {
  console.fake.type("s");
  print_section(run, -1, 0, kModeNormal);
  EXPECT_EQ(console.fake.keys.size(), 1u);
}

TEST_F(PageWriterTest, AbortingAPrintReleasesTheDeviceAndLeavesTheProgram) {
  work_file_deletions = 0;
  report_hooks().delete_audit_work_file = [] { ++work_file_deletions; };
  console.fake.type("sa");
  EXPECT_THROW(print_section(run, 1, 0, kModeNormal), shell::ProgramLeave);
  report_hooks() = ReportHooks{};
  EXPECT_EQ(work_file_deletions, 1);
  EXPECT_EQ(run.device.kind, device::kNone);
  EXPECT_EQ(run.report_file_handle, kNoReportFile);
  EXPECT_EQ(dir.read("OUT.TXT"), lines_of({spaces(74) + "ABCDEF"}));
  // The next program starts with both contexts closed; the arena went with the last.
  close_report_outputs();
}

class ScreenLinesTest : public ReportTest {};

TEST_F(ScreenLinesTest, TheScreenPausesBeforeThe21stLine) {
  use_ansi_terminal();
  run.device.kind = device::kScreen;
  runtime::console_open_flag() = 0;
  std::string expected;
  for (int line = 1; line <= 21; ++line) {
    if (line == 21) expected += std::string(kContinuePrompt) + spaces(50) + "\r" + spaces(40) + "\r";
    const std::string text = "line " + std::to_string(line);
    expected += text + "\r\n";
    if (line == 20) console.fake.type("\rq");  // the key, and one typed ahead
    write_report_line(run, text.c_str());
  }
  EXPECT_EQ(take_output(), expected);
  EXPECT_TRUE(console.fake.keys.empty());
}

TEST_F(ScreenLinesTest, AFullLineWrapsByItselfOnAPcScreen) {
  run.device.kind = device::kScreen;
  runtime::console_open_flag() = 0;
  write_report_line(run, std::string(80, 'a').c_str());
  write_report_line(run, std::string(79, 'b').c_str());
  EXPECT_EQ(take_output(), std::string(80, 'a') + std::string(79, 'b') + "\r\n");
}

TEST_F(ScreenLinesTest, WithoutALayoutAPageEndsWithAFormFeed) {
  run.device.kind = device::kPrinter;
  write_report_line(run, "text");
  end_page(run);
  EXPECT_EQ(dir.read("LPT1.PRN"), "text\r\n\f\r\n");
  EXPECT_EQ(print_section(run, 1, 0, kModeNormal), 0);
  EXPECT_EQ(dir.read("LPT1.PRN"), "text\r\n\f\r\n");
}

}  // namespace
}  // namespace report
