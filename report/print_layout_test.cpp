// Print layouts: loading finds the report's own header (the company's file or the defaults), fails cleanly,
// hands out shared slots, binds through bind_variable of kind 'R', falls back to file
// mode when the records do not fit, and survives damaged counts and repeated loads.
#include "report/print_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "forms/screen_formats.h"
#include "report/report_fixture.h"

namespace report {
namespace {

// Report 1 of a two-report file: variable 1 twice and variable 300 in section 1,
// variable 1 in section 2; report 3 follows.
const std::vector<StoredRecord> kLayouts = {
    report_header(1, 7, 3, 20, 40, 1),
    section_header(1, 1, 'N', 1),
    variable_item(1, 1, 1, 1, 1, 'T', 4),
    variable_item(1, 1, 1, 10, 1, 'T', 4),
    variable_item(1, 1, 1, 20, 300, 'T', 4),
    section_header(1, 2, 'N', 1),
    variable_item(1, 2, 1, 1, 1, 'T', 4),
    report_header(3, 2, 0, 30, 60, 0),
    section_header(3, 1, 'N', 1),
};

class PrintLayoutTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    write_layouts(kLayouts);
    file_ = report_file_device("OUT.TXT");
  }
  std::string printed(int16_t section) {
    begin_report_output(run, file_);
    print_section(run, section, 0, kModeNormal);
    run.page_line_count = 0;
    end_report(run);
    std::string text = dir.read("OUT.TXT");
    dir.write("OUT.TXT", "");
    return text;
  }
  void* slot_of(uint8_t section, int16_t variable) {
    void* address = nullptr;
    EXPECT_EQ(print_variable_address(section, variable, &address), 0);
    return address;
  }

  OutputDevice file_;
};

TEST_F(PrintLayoutTest, FindsTheReportsOwnHeader) {
  report_choice().report_number = 3;
  ASSERT_EQ(open_print_layout(), 0);
  EXPECT_EQ(layout_state().line_width, 60);
  EXPECT_EQ(layout_state().page_length, 30);
  EXPECT_EQ(layout_state().bottom_reserve, 0);
  EXPECT_EQ(layout_state().layout_handle, -1);
  EXPECT_FALSE(no_layout());
}

TEST_F(PrintLayoutTest, TheCompanysOwnFileComesFirst) {
  dir.write("ZPAY01PL.DAT", layout_file_bytes({report_header(1, 1, 0, 11, 22, 0)}));
  ASSERT_EQ(open_print_layout(), 0);
  EXPECT_EQ(layout_state().line_width, 22);
}

TEST_F(PrintLayoutTest, LoadFailuresLeaveNoLayout) {
  struct Case {
    uint8_t report;
    bool file;
    int16_t status;
    std::string message;
  } cases[] = {
      {1, false, 1, "62/1"},                // neither the company's file nor the defaults
      {0, true, kNoReportHeader, "62/55"},  // no report chosen
      {2, true, kNoReportHeader, "62/55"},  // report 2 has no header: report 3 is not taken
      {4, true, kNoReportHeader, "62/55"},  // beyond the last record
  };
  for (const Case& c : cases) {
    if (!c.file) std::remove((dir / "ZPAY00PL.DAT").c_str());
    if (c.file) write_layouts(kLayouts);
    report_choice().report_number = c.report;
    EXPECT_EQ(open_print_layout(), c.status) << int{c.report};
    EXPECT_EQ(shown_message(), c.message) << int{c.report};
    EXPECT_TRUE(no_layout());
  }
}

TEST_F(PrintLayoutTest, ItemsOfOneVariableShareASlotWithinTheirSection) {
  ASSERT_EQ(open_print_layout(), 0);
  void* section_1 = slot_of(1, 1);
  EXPECT_NE(section_1, nullptr);
  EXPECT_NE(slot_of(2, 1), section_1);
  EXPECT_NE(slot_of(1, 300), section_1);
  // 300 counts as 255.
  EXPECT_EQ(slot_of(1, 255), slot_of(1, 300));
}

TEST_F(PrintLayoutTest, BindingReachesEveryItemOfTheVariable) {
  ASSERT_EQ(open_print_layout(), 0);
  char name[5] = "ab";
  char other[5] = "cd";
  EXPECT_EQ(forms::bind_variable('R', 1, 1, name), 0);
  EXPECT_EQ(forms::bind_variable('R', 1, 300, other), 0);
  EXPECT_EQ(printed(1),
            "ab" + std::string(7, ' ') + "ab" + std::string(8, ' ') + "cd" + std::string(19, ' ') + "\r\n");
  void* address = nullptr;
  EXPECT_EQ(forms::variable_address('R', 1, 1, &address), 0);
  EXPECT_EQ(address, name);
}

TEST_F(PrintLayoutTest, BindingAMissingSectionOrVariableIsReported) {
  ASSERT_EQ(open_print_layout(), 0);
  double value = 0;
  EXPECT_EQ(bind_print_variable(7, 1, &value), kFormWithoutItems);
  EXPECT_EQ(shown_message(), "79/42");
  EXPECT_EQ(bind_print_variable(2, 2, &value), kItemMissing);
  EXPECT_EQ(shown_message(), "79/46");
  release_print_layout();
  EXPECT_EQ(bind_print_variable(1, 1, &value), kFormWithoutItems);
}

TEST_F(PrintLayoutTest, RecordsThatDoNotFitAreReadFromTheFile) {
  // Leave room for the slots and the index, not for the records.
  const uint32_t room = slot_block_size(3) + index_block_size(3) + 2 * runtime::kBlockHeaderSize + 40;
  ASSERT_NE(
      runtime::arena_alloc(static_cast<uint16_t>(runtime::kArenaSize - runtime::kBlockHeaderSize - room)),
      runtime::kNullFar);
  ASSERT_EQ(open_print_layout(), 0);
  EXPECT_GT(layout_state().layout_handle, 0);
  char name[5] = "ab";
  EXPECT_EQ(bind_print_variable(1, 1, name), 0);
  EXPECT_EQ(bind_print_variable(1, 9, name), kNotInIndex);
  EXPECT_EQ(printed(1), "ab" + std::string(7, ' ') + "ab" + std::string(29, ' ') + "\r\n");
  int16_t available = 0, current = 0, lines = 0, repeats = 0;
  EXPECT_EQ(section_page_info(run, 2, &available, &current, &lines, &repeats), 0);
  EXPECT_EQ(lines, 1);
  // Releasing closes the file: it can be opened exclusively again.
  release_print_layout();
  EXPECT_TRUE(no_layout());
  int16_t handle = -1;
  std::string path = dir / "ZPAY00PL.DAT";
  EXPECT_EQ(files::fs_open(path.data(), 1, &handle), 0);
  files::fs_close(handle);
}

TEST_F(PrintLayoutTest, DamagedCountsAreKeptWithinTheFile) {
  // The header claims more records than the file holds and far more variables.
  write_layouts({report_header(1, 9000, 30000, 20, 40, 1), section_header(1, 1, 'N', 1),
                 variable_item(1, 1, 1, 1, 1, 'T', 4)});
  ASSERT_EQ(open_print_layout(), 0);
  EXPECT_EQ(layout_state().record_count, 3);
  EXPECT_EQ(layout_state().variable_count, 3);
  char name[5] = "ab";
  EXPECT_EQ(bind_print_variable(1, 1, name), 0);
  EXPECT_EQ(printed(1), "ab" + std::string(38, ' ') + "\r\n");

  // No slots counted: the item has none until it is bound.
  write_layouts({report_header(1, 3, 0, 20, 40, 1), section_header(1, 1, 'N', 1),
                 variable_item(1, 1, 1, 1, 1, 'T', 4)});
  ASSERT_EQ(open_print_layout(), 0);
  EXPECT_EQ(printed(1), std::string(40, ' ') + "\r\n");
  EXPECT_EQ(bind_print_variable(1, 1, name), 0);
  EXPECT_EQ(printed(1), "ab" + std::string(38, ' ') + "\r\n");
}

TEST_F(PrintLayoutTest, LoadingAgainGivesBackWhatTheLastLoadHeld) {
  // Each load takes blocks of the arena; without giving them back this runs out.
  for (int load = 0; load < 500; ++load) ASSERT_EQ(open_print_layout(), 0);
  EXPECT_EQ(release_print_layout(), 0);
  EXPECT_TRUE(no_layout());
}

}  // namespace
}  // namespace report
