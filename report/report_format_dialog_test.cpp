// The report-format dialog: formats listed a page of list lines at a time, 'R' for
// the next page, a number outside the listed range refused, escape.
#include <gtest/gtest.h>

#include <string>

#include "forms/screen_formats.h"
#include "report/report_fixture.h"
#include "tests/support/dialogs_fixture.h"

namespace report {
namespace {

using test_support::FormItem;

StoredRecord titled(StoredRecord header, const std::string& title) {
  std::memcpy(header.data() + layout_item::kTitle, title.c_str(), title.size() + 1);
  return header;
}

class ReportFormatDialogTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    write_layouts({titled(report_header(1, 1, 0, 60, 80, 0), "First"),
                   titled(report_header(2, 1, 0, 60, 80, 0), "Second"),
                   titled(report_header(3, 1, 0, 60, 80, 0), "Third")});
    // Form 2: two list lines (rows 10 and 11) of number and title; form 3: the answer.
    const std::vector<FormItem> items = {
        FormItem::variable_field(2, 10, 5, 1, 3, 'I', 'D'),
        FormItem::variable_field(2, 10, 10, 2, 15, 'T', 'D'),
        FormItem(2, forms::item_kind::kRepeatPositions, 10, 5).byte(8, 1).byte(9, 11).byte(10, 5),
        FormItem::variable_field(3, 20, 30, 1, 3, 'T', 'I'),
    };
    test_support::write_screen_format_file(dir.path(), "ZPAY", {{99, items, 3}});
    ASSERT_EQ(forms::load_screen_formats(), 0);
    use_ansi_terminal();
    take_output();
  }
};

TEST_F(ReportFormatDialogTest, ListsPageByPageAndTakesANumberOfTheListedRange) {
  int16_t remembered = -1;
  console.fake.type(
      "R\r"
      "9\r"
      "3\r");
  EXPECT_EQ(choose_report_format(remembered), 0);
  EXPECT_EQ(report_choice().report_number, 3);
  // The first page held formats 1 and 2; the second stopped after 3, so the next
  // listing starts from the first format again.
  EXPECT_EQ(remembered, 0);
  const std::string output = take_output();
  EXPECT_LT(output.find("First"), output.find("Second"));
  EXPECT_LT(output.find("Second"), output.find("Third"));
  EXPECT_EQ(messages_in(output), "82/62");
  EXPECT_TRUE(console.fake.keys.empty());
}

TEST_F(ReportFormatDialogTest, EscapeLeavesTheReportNumber) {
  int16_t remembered = -1;
  report_choice().report_number = 7;
  console.fake.type("\t");
  EXPECT_EQ(choose_report_format(remembered), kBack);
  EXPECT_EQ(report_choice().report_number, 7);
  EXPECT_EQ(remembered, 2);
  // The layout file was closed: it opens exclusively.
  int16_t handle = -1;
  std::string path = dir / "ZPAY00PL.DAT";
  EXPECT_EQ(files::fs_open(path.data(), 1, &handle), 0);
  files::fs_close(handle);
}

}  // namespace
}  // namespace report
