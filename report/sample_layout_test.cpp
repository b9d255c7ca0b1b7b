// The installation kit's sample layout (program 99, report 1 of FILES/ZPAY00PL.DAT in an
// installation made by zpaykit) loads and prints through the page writer: to a report
// file and to the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "report/report_fixture.h"
#include "values/calendar.h"

namespace report {
namespace {

// The sample's lines, as the layout places them with the values bound below.
std::string spaces(size_t count) {
  return std::string(count, ' ');
}
const std::string kHeading =
    "12.22.26" + spaces(15) + "Sample Listing" + spaces(25) + "Page" + spaces(1) + "    3" + spaces(8);
const std::string kRule = std::string(80, '=');
const std::string kCaptions =
    "Code" + spaces(3) + "Description" + spaces(12) + "Hours" + spaces(10) + "Amount" + spaces(29);
// Hours as text in 12 columns at 28; the 'D'-style amount one position narrower, its
// sign inverted by the print form, at 40. The data fields' file is not open: nothing.
const std::string kDetail = spaces(27) + "7.50        " + "     1234.50 " + spaces(28);
// Three repetitions at offsets 0, 26 and 52; a zero count with style 'Z' prints nothing.
const std::string kRepeated = "01  First" + spaces(15) + spaces(2) + "02  Second" + spaces(14) + spaces(6) +
                              "Third" + spaces(15) + spaces(4);

class SampleLayoutTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    const std::string command =
        std::string(ZPAY_BIN_DIR) + "/zpaykit install " + installation.path() + "KIT >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    use_directories(installation / "KIT/USER/", installation / "KIT/FILES/");
    ASSERT_EQ(open_print_layout(), 0);
    date = values::date_to_days("12.22.26");
    ASSERT_EQ(bind_print_variable(1, 1, &date), 0);
    ASSERT_EQ(bind_print_variable(1, 2, &page), 0);
    ASSERT_EQ(bind_print_variable(2, 1, hours), 0);
    ASSERT_EQ(bind_print_variable(2, 2, &amount), 0);
    ASSERT_EQ(bind_print_variable(3, 1, &count), 0);
    ASSERT_EQ(bind_print_variable(3, 2, label), 0);
  }

  // Heading, captions and detail, and one repeated line of three entries.
  void print_sample() {
    print_section(run, 1, 0, kModeNormal);
    print_section(run, 2, 0, kModeNormal);
    const struct {
      int16_t count;
      const char* label;
    } entries[] = {{1, "First"}, {2, "Second"}, {0, "Third"}};
    for (const auto& entry : entries) {
      count = entry.count;
      std::snprintf(label, sizeof label, "%s", entry.label);
      print_section(run, 3, 1, kModeNormal);
    }
  }

  test_support::TempDirectory installation;
  double date = 0.0;
  double page = 3.0;
  char hours[13] = "7.50";
  double amount = -1234.5;
  int16_t count = 0;
  char label[21] = "";
};

TEST_F(SampleLayoutTest, LoadsTheReportHeader) {
  EXPECT_EQ(layout_state().line_width, 80);
  EXPECT_EQ(layout_state().page_length, 60);
  EXPECT_EQ(layout_state().bottom_reserve, 3);
  int16_t available = 0, current = -1, lines = 0, repeats = 0;
  EXPECT_EQ(section_page_info(run, 3, &available, &current, &lines, &repeats), 0);
  EXPECT_EQ(available, 57);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(repeats, 3);
}

TEST_F(SampleLayoutTest, PrintsToAReportFileAndPadsThePageWithBlankLines) {
  ASSERT_EQ(begin_report_output(run, report_file_device("SAMPLE.TXT")), 0);
  print_sample();
  EXPECT_EQ(run.page_line_count, 5);
  end_page(run);
  end_report(run);
  release_output_device(run);

  std::string expected;
  for (const std::string& line : {kHeading, kRule, kCaptions, kDetail, kRepeated}) expected += line + "\r\n";
  for (int blank = 5; blank < 60; ++blank) expected += spaces(80) + "\r\n";
  EXPECT_EQ(dir.read("SAMPLE.TXT"), expected);
}

TEST_F(SampleLayoutTest, PrintsToTheScreenAsAScrollingReport) {
  use_ansi_terminal();
  ASSERT_EQ(begin_report_output(run, OutputDevice{device::kScreen}), 0);
  take_output();
  print_sample();
  std::string expected;
  for (const std::string& line : {kHeading, kRule, kCaptions, kDetail, kRepeated}) expected += line + "\r\n";
  EXPECT_EQ(take_output(), expected);
  console.fake.type("\r");
  end_page(run);
  EXPECT_EQ(take_output(), "\r\n\r\n" + std::string(kContinuePrompt) + spaces(79 - 29) + "\r");
  end_report(run);
  EXPECT_EQ(runtime::console_open_flag(), 1);
}

}  // namespace
}  // namespace report
