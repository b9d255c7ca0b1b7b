// The look-up list of a form field on a real terminal: function key 6 on the sample
// form's workers' compensation field lists the demo company's file 09 in code order,
// seven entries a page, in a window centred on the screen; cursor down pages past the
// end and wraps to the first page, typed text narrows the list, escape leaves the field
// and the screen as they were, and return hands the chosen code to the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

// File 09 of the demo company in code order: its workers' compensation codes and its
// union entries ("~~~" and the union number), as the kit's demo source lists them.
struct Entry {
  std::string code;
  std::string description;
};
const std::vector<Entry> kCodesInOrder = {
    {"3632", "Machine shop"},
    {"8292", "Warehouse"},
    {"8742", "Outside sales"},
    {"8810", "Clerical office"},
    {"9079", "Restaurant"},
    {"~~~001", "Machinists Local 12"},
    {"~~~002", "Teamsters Local 710"},
    {"~~~003", "Culinary Local 226"},
};

// The window: width 33 (the code is 6 wide, the description 20), opened at row 5 and
// centred (column 40 - 33 / 2 = 24). Entries on its rows 1 to 7, the code at its
// column 2, the separator after it, the description right after the separator (its
// column 9); "Select:" on its row 10.
constexpr int kWindowTop = 5;
constexpr int kWindowLeft = 24;
constexpr int kCodeColumn = kWindowLeft + 2;
constexpr int kDescriptionColumn = kWindowLeft + 2 + 6 + 1;
constexpr int kTypedColumn = kWindowLeft + 9;
constexpr int kSelectRow = kWindowTop + 10;

// What a list row must show: the code in its 6 positions and the description in its 20.
std::string shown_row(const Terminal& terminal, int list_row) {
  return row_part(terminal, kWindowTop + list_row, kCodeColumn, 6) + "|" +
         row_part(terminal, kWindowTop + list_row, kDescriptionColumn, 20);
}
std::string wanted_row(const Entry* entry) {
  if (entry == nullptr) return std::string(6, ' ') + "|" + std::string(20, ' ');
  return (entry->code + std::string(6, ' ')).substr(0, 6) + "|" +
         (entry->description + std::string(20, ' ')).substr(0, 20);
}

// Waits until rows 1 to 7 show the entries from `first` on (blank past the end of the
// file), the typed text stands after "Select:" and row `current` is the highlighted one.
void expect_page(Terminal& terminal, size_t first, const std::string& typed, int current, const char* when) {
  auto page_shown = [&] {
    for (int row = 1; row <= 7; ++row) {
      const size_t index = first + static_cast<size_t>(row - 1);
      if (shown_row(terminal, row) !=
          wanted_row(index < kCodesInOrder.size() ? &kCodesInOrder[index] : nullptr))
        return false;
    }
    return row_part(terminal, kSelectRow, kTypedColumn, 6) == (typed + std::string(6, ' ')).substr(0, 6);
  };
  ASSERT_TRUE(terminal.wait_for(page_shown)) << when << "\n" << terminal.dump();
  ASSERT_TRUE(terminal.wait_for_quiet());
  // The current row is drawn in other colours than the rest of the page.
  const Cell highlighted = terminal.cell(kWindowTop + current, kCodeColumn);
  const Cell other = terminal.cell(kWindowTop + (current == 1 ? 2 : 1), kCodeColumn);
  EXPECT_TRUE(highlighted.fg != other.fg || highlighted.bg != other.bg ||
              highlighted.reverse != other.reverse)
      << when << ": row " << current << " is not highlighted";
}

class SelectionList : public DialogsDemoTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogsDemoTest::SetUp());
    ASSERT_TRUE(open_sample_form(station)) << station.dump();
    station.type("100\r200\r\rP\r");
    ASSERT_TRUE(wait_for_cursor(station, kWorkersCompField)) << station.dump();
  }
};

TEST_F(SelectionList, PagesPastTheEndAndWrapsToTheFirstPage) {
  station.key(Key::F6);
  expect_page(station, 0, "", 1, "opened");
  EXPECT_EQ(row_part(station, kWindowTop + 9, kCodeColumn, 5), "Up/Dn");
  EXPECT_EQ(row_part(station, kWindowTop + 9, kWindowLeft + 33 / 2 - 7, 12), "<RTN>=Select");
  EXPECT_EQ(row_part(station, kWindowTop + 9, kWindowLeft + 33 - 11, 10), "<ESC>=Quit");

  for (int row = 2; row <= 7; ++row) {
    station.key(Key::Down);
    expect_page(station, 0, kCodesInOrder[static_cast<size_t>(row - 1)].code, row,
                "moving down the first page");
  }
  station.key(Key::Down);
  expect_page(station, 7, "~~~003", 1, "the next page: the last entry alone");
  station.key(Key::Down);
  expect_page(station, 0, "3632", 1, "past the end: the first page again");
}

TEST_F(SelectionList, TypedTextNarrowsTheListAndReturnGivesTheFieldItsCode) {
  station.key(Key::F6);
  expect_page(station, 0, "", 1, "opened");
  station.type("8");
  expect_page(station, 1, "8", 1, "typed 8: from the first code at or after 8");
  station.type("7");
  expect_page(station, 2, "87", 1, "typed 87");
  station.key(Key::Backspace);
  expect_page(station, 1, "8", 1, "back to 8");
  station.type("8");
  expect_page(station, 3, "88", 1, "typed 88");

  station.key(Key::Enter);
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text("<ESC>=Quit"); })) << station.dump();
  ASSERT_TRUE(wait_for_text_at(station, kWorkersCompField.row, kWorkersCompField.col, "8810"))
      << station.dump();
  EXPECT_TRUE(wait_for_cursor(station, kWorkersCompField)) << "the field is edited again with the code";
  station.key(Key::Enter);
  ASSERT_TRUE(wait_for_cursor(station, kRateField)) << station.dump();
  station.key(Key::Enter);
  EXPECT_TRUE(wait_for_text_at(station, 12, 2, "Form 0: From [100] To [200] Post [P] W.C. [8810]"))
      << station.dump();
}

TEST_F(SelectionList, EscapeLeavesTheFieldAndTheScreenAsTheyWere) {
  ASSERT_TRUE(station.wait_for_quiet());
  std::vector<std::string> before;
  for (int row = 0; row < 24; ++row) before.push_back(station.row(row));
  station.key(Key::F6);
  expect_page(station, 0, "", 1, "opened");
  station.key(Key::Escape);
  ASSERT_TRUE(station.wait_for([&] { return !station.find_text("<ESC>=Quit"); })) << station.dump();
  ASSERT_TRUE(station.wait_for_quiet());
  for (int row = 0; row < 24; ++row)
    EXPECT_EQ(station.row(row), before[static_cast<size_t>(row)]) << "row " << row;
  EXPECT_TRUE(wait_for_cursor(station, kWorkersCompField)) << station.dump();
}

}  // namespace
}  // namespace e2e
