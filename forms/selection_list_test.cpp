// Selection lists: entries in code order and by record number, paging forward and back
// with the wrap-arounds, narrowing by typed text, records locked elsewhere left out,
// right-justified codes, the record buffer restored, the definition check of mode 0,
// and the look-up from a field in form entry.
#include "forms/selection_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/field_hooks.h"
#include "storage/field_access.h"
#include "files/file_service.h"
#include "forms/form_entry.h"
#include "forms/form_fixture.h"

namespace forms {
namespace {

using test_support::FormItem;

// The window's box stands in column 24 and a blank in 25, so codes fill 26 to 31, the separator is
// in 32 and names run from 36 to 55.
constexpr int kCodeColumn = 26;   // the window of width 33 opens at column 24
constexpr int kFirstRow = 6;      // window row 1 on the screen
constexpr int kTypedColumn = 33;  // window column 9

class SelectionListTest : public FormTest {
 protected:
  // Form 1: a text field of width 6 at (5, 20), variable 1, with a look-up definition
  // on the employee file: `code_field` and the name, through `index` (0: by number).
  void load_lookup(uint16_t code_field = test_support::kNumberField, uint8_t index = 3,
                   char justification = 'L', uint8_t data_file = 2,
                   uint16_t description = test_support::kNameField) {
    const FormItem field = FormItem::variable_field(1, 5, 20, 1, 6, 'T');
    const FormItem lookup = FormItem(1, item_kind::kLookupDefinition, 5, 20)
                                .be16(8, code_field)
                                .be16(10, description)
                                .text(12, "ZPAY")
                                .byte(17, data_file)
                                .byte(18, index)
                                .byte(19, static_cast<uint8_t>(justification));
    ASSERT_EQ(load({field, lookup}, 1), 0);
    ASSERT_EQ(bind_variable('S', 1, 1, code), 0);
  }
  void ten_employees() {
    std::vector<std::pair<std::string, std::string>> employees;
    for (int n = 1; n <= 10; ++n) {
      char number[8];
      std::snprintf(number, sizeof number, "%06d", n);
      employees.push_back({number, std::string("NAME ") + number});
    }
    open_employees(employees);
  }
  // Runs the list on the field's text `code` (empty unless a test sets it).
  int16_t select(const std::string& keys, int16_t mode = 1) {
    keyboard.type(keys);
    const int16_t status = select_from_list(form_item_at(1), code, mode);
    EXPECT_TRUE(keyboard.keys.empty()) << "keys left over";
    return status;
  }
  // The codes the window listed when key `k` was awaited (blank rows left out).
  std::vector<std::string> listed(size_t k) const {
    std::vector<std::string> codes;
    for (int row = kFirstRow; row < kFirstRow + 7; ++row) {
      std::string text = rows.at(k)[row].substr(kCodeColumn, 6);
      if (text != std::string(6, ' ')) codes.push_back(text);
    }
    return codes;
  }

  // Holds more than the width + 1 = 7 bytes the list needs. A chosen code stays here and would
  // position the next list, so tests empty it between calls.
  char code[16] = "";
};

TEST_F(SelectionListTest, EntriesInCodeOrderWithTheirDescriptions) {
  open_employees({{"000300", "CARTER"}, {"000100", "ADAMS"}, {"000200", "BAKER"}});
  load_lookup();
  EXPECT_EQ(select("\r"), 0);
  EXPECT_EQ(listed(0), (std::vector<std::string>{"000100", "000200", "000300"}));
  const std::string& row = rows[0][kFirstRow];
  // Box, blank, code, separator, the name right after it, blanks to the box.
  EXPECT_EQ(row.substr(24, 34),
            "\xB3 000100\xB3"
            "ADAMS" +
                std::string(19, ' ') + "\xB3");
  EXPECT_EQ(rows[0][13].substr(25, 32), std::string(32, '\xC4')) << "the line of window row 8";
  EXPECT_EQ(rows[0][14].substr(26, 5), "Up/Dn");
  EXPECT_EQ(rows[0][14].substr(33, 12), "<RTN>=Select");
  EXPECT_EQ(rows[0][14].substr(46, 10), "<ESC>=Quit");
  EXPECT_EQ(rows[0][15].substr(26, 7), "Select:");
  EXPECT_EQ(std::string(code), "000100");
  EXPECT_EQ(last_selected_record(), 2);
  EXPECT_EQ(screen_text(kFirstRow, 24, 34), std::string(34, ' ')) << "the window is closed";

  code[0] = '\0';
  rows.clear();
  EXPECT_EQ(select(kDown + kDown + "\r"), 0);
  EXPECT_EQ(std::string(code), "000300");
  EXPECT_EQ(last_selected_record(), 1);
  EXPECT_EQ(rows.back()[15].substr(kTypedColumn, 6), "000300")
      << "after a cursor key the current code is shown";
}

TEST_F(SelectionListTest, TypingNarrowsTheListToTheFirstCodeAtOrAfterTheText) {
  open_employees({{"AA0001", "ONE"}, {"AB0002", "TWO"}, {"AC0003", "THREE"}});
  load_lookup();
  EXPECT_EQ(select("AB\r"), 0);
  // Index 2 is the screen awaiting return, after both A and B have been typed.
  EXPECT_EQ(listed(2), (std::vector<std::string>{"AB0002", "AC0003"}));
  EXPECT_EQ(rows[2][15].substr(kTypedColumn, 6), "AB    ");
  EXPECT_EQ(std::string(code), "AB0002");
  // Beyond the last code the first row wraps to the beginning.
  code[0] = '\0';
  EXPECT_EQ(select("AZ\r"), 0);
  EXPECT_EQ(std::string(code), "AA0001");
  // A backspace narrows from the shorter text; an emptied text shows the current row's
  // code. The screen before each key: A, C, backspace, B, backspace, backspace, return.
  rows.clear();
  code[0] = '\0';
  // Every screen is checked by its index: 2 has the text AC, 3 is back to A, 4 has AB, and 6 has
  // no text left.
  EXPECT_EQ(select("AC\bB\b\b\r"), 0);
  EXPECT_EQ(listed(2), (std::vector<std::string>{"AC0003"}));
  EXPECT_EQ(listed(3), (std::vector<std::string>{"AA0001", "AB0002", "AC0003"}));
  EXPECT_EQ(listed(4), (std::vector<std::string>{"AB0002", "AC0003"}));
  EXPECT_EQ(rows[6][15].substr(kTypedColumn, 6), "AA0001");
  EXPECT_EQ(std::string(code), "AA0001");
}

TEST_F(SelectionListTest, TheCallersCodePositionsTheList) {
  open_employees({{"AA0001", "ONE"}, {"AB0002", "TWO"}, {"AC0003", "THREE"}});
  load_lookup();
  // The preset text gives the same page as typing AB would, before any key is read.
  std::strcpy(code, "AB");
  EXPECT_EQ(select("\r"), 0);
  EXPECT_EQ(listed(0), (std::vector<std::string>{"AB0002", "AC0003"}));
  EXPECT_EQ(rows[0][15].substr(kTypedColumn, 6), "AB    ");
}

TEST_F(SelectionListTest, ARecordLockedByAnotherStationIsLeftOut) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}, {"000300", "CARTER"}});
  load_lookup();
  std::string path = storage->file_path(test_support::kDataFile);
  int16_t other = -1;
  // The lock is taken through a second handle of its own, so the list meets it as another
  // station's. It covers BAKER, the second record.
  ASSERT_EQ(files::fs_open(path.data(), 0, &other), 0);
  ASSERT_EQ(files::fs_lock(2, storage->options().record_length, other), 0);
  EXPECT_EQ(select("\r"), 0);
  EXPECT_EQ(listed(0), (std::vector<std::string>{"000100", "000300"}));
  files::fs_close(other);
}

TEST_F(SelectionListTest, CursorDownOnTheLastEntryWrapsToTheFirstPage) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}, {"000300", "CARTER"}});
  load_lookup();
  // Two keys reach row 3; the third finds no further entry and goes back to 000100.
  EXPECT_EQ(select(kDown + kDown + kDown + "\r"), 0);
  EXPECT_EQ(std::string(code), "000100");
  EXPECT_EQ(listed(3), (std::vector<std::string>{"000100", "000200", "000300"}));
}

TEST_F(SelectionListTest, PagingForwardAndBack) {
  ten_employees();
  load_lookup();
  struct Case {
    const char* what;
    const char* start;
    std::string keys;
    std::vector<std::string> page;  // when return was pressed
    const char* chosen;
  } cases[] = {
      {"down from row 7 fills the next page",
       "",
       kDown + kDown + kDown + kDown + kDown + kDown + kDown + "\r",
       {"000008", "000009", "000010"},
       "000008"},
      {"up at the beginning wraps to the end",
       "",
       kUp + "\r",
       {"000004", "000005", "000006", "000007", "000008", "000009", "000010"},
       "000010"},
      {"eight entries back",
       "000009",
       kUp + "\r",
       {"000002", "000003", "000004", "000005", "000006", "000007", "000008"},
       "000008"},
      {"fewer than eight back starts at the beginning",
       "000005",
       kUp + "\r",
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007"},
       "000004"},
      {"PgDn the next page, on the same row",
       "",
       kDown + kPageDown + "\r",
       {"000008", "000009", "000010"},
       "000009"},
      {"PgDn from the last page to the first",
       "000008",
       kPageDown + "\r",
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007"},
       "000001"},
      {"PgUp the page before",
       "000009",
       kPageUp + "\r",
       {"000002", "000003", "000004", "000005", "000006", "000007", "000008"},
       "000002"},
      {"End the last entry",
       "",
       kEnd + "\r",
       {"000004", "000005", "000006", "000007", "000008", "000009", "000010"},
       "000010"},
      {"Home the first entry",
       "000009",
       kHome + "\r",
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007"},
       "000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows.clear();
    std::strcpy(code, c.start);
    EXPECT_EQ(select(c.keys), 0);
    EXPECT_EQ(listed(rows.size() - 1), c.page);
    EXPECT_EQ(std::string(code), c.chosen);
  }
}

TEST_F(SelectionListTest, AFileWithNoRecordInUseShowsNoData) {
  open_employees({});
  load_lookup();
  std::strcpy(code, "KEEP");
  // With nothing to choose, a key only ends the notice: the result is that of quitting and the
  // caller's text stays as it was.
  EXPECT_EQ(select(" "), kBack);
  EXPECT_EQ(rows.at(0)[9].substr(24 + 7, 18), "No Data To Display");
  EXPECT_EQ(std::string(code), "KEEP");
}

// At namespace scope because the hook is a lambda without captures and can reach no local
// variable.
int exit_lines = 0;

TEST_F(SelectionListTest, HelpAndTheExitLineComeBackToTheList) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}});
  load_lookup();
  dos.fake.environment["AHELP"] = "1";
  exit_lines = 0;
  console::set_exit_line_hook(
      [](int16_t mode) -> int16_t { return static_cast<int16_t>(exit_lines += mode); });
  EXPECT_EQ(select(kF1 + kEscape + "\x1a" + kDown + "\r"), 0);
  console::set_exit_line_hook(nullptr);
  EXPECT_EQ(exit_lines, 1) << "the exit line on row 23";
  // Topic 87 under the topics' code H, where the help file keeps the list's text.
  bool help_shown = false, topic_code = false;
  for (const std::vector<std::string>& screen : rows) {
    for (const std::string& row : screen) {
      help_shown |= row.find("Data Number:87:") != std::string::npos;
      topic_code |= row.find("Data or Value:H:") != std::string::npos;
    }
  }
  EXPECT_TRUE(help_shown);
  EXPECT_TRUE(topic_code);
  EXPECT_EQ(std::string(code), "000200");
}

TEST_F(SelectionListTest, EscapeAndTabQuit) {
  open_employees({{"000100", "ADAMS"}});
  load_lookup();
  EXPECT_EQ(select(kEscape), kBack);
  // `code` needs no emptying here, since quitting leaves it unchanged.
  EXPECT_EQ(select("\t"), kBack);
  EXPECT_EQ(std::string(code), "");
}

TEST_F(SelectionListTest, ARightJustifiedCodeIsReturnedWithoutItsLeadingBlanks) {
  open_employees({{"    42", "FORTY-TWO"}, {"   100", "HUNDRED"}});
  load_lookup(test_support::kNumberField, 3, 'R');
  // A blank sorts before a digit, so "    42" comes ahead of "   100" and the order is numeric.
  EXPECT_EQ(select("\r"), 0);
  EXPECT_EQ(std::string(code), "42");
  // Typed text is right-justified for the search: 100 finds "   100".
  code[0] = '\0';
  // Searched as typed, "100" would sort after both codes and wrap to 42, so this result depends on
  // the justification.
  EXPECT_EQ(select("100\r"), 0);
  EXPECT_EQ(std::string(code), "100");
}

TEST_F(SelectionListTest, ByRecordNumberTheCodeIsTheRecordNumber) {
  open_employees({{"000300", "CARTER"}, {"000100", "ADAMS"}, {"000200", "BAKER"}});
  int32_t record = 2;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, storage->data, 'D'), 0);
  load_lookup(0, 0);
  EXPECT_EQ(select("x\r"), 0) << "letters are not typed in record-number mode";
  EXPECT_EQ(listed(1), (std::vector<std::string>{"1     ", "3     "}));
  EXPECT_EQ(rows[1][kFirstRow].substr(33, 6), "CARTER");
  EXPECT_EQ(std::string(code), "1     ");
  EXPECT_EQ(last_selected_record(), 1);
  code[0] = '\0';
  EXPECT_EQ(select("3\r"), 0);
  EXPECT_EQ(std::string(code), "3     ");
  EXPECT_EQ(last_selected_record(), 3);
}

TEST_F(SelectionListTest, TheSavedRecordBufferIsRestored) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}});
  load_lookup();
  storage->set_employee("999999", "IN PROGRESS");
  EXPECT_EQ(select(kDown + "\r"), 0);
  char number[8] = {};
  ASSERT_EQ(storage::get_field(storage::kDataRecordType, test_support::kNumberField, number, storage->data),
            0);
  EXPECT_EQ(std::string(number), "999999");
}

TEST_F(SelectionListTest, TheDefinitionCheckOfModeZeroShowsNothing) {
  open_employees({{"000100", "ADAMS"}});
  struct Case {
    const char* what;
    uint16_t code_field;
    uint8_t data_file;
    uint16_t description;
    int16_t mode0;
    const char* shown;  // with mode 1: "location/code", the status at location 152
  } cases[] = {
      {"valid", test_support::kNumberField, 2, test_support::kNameField, 0, ""},
      {"file not open", test_support::kNumberField, 5, test_support::kNameField, kBack, "152/12"},
      {"no description field", test_support::kNumberField, 2, 99, kBack, "152/35"},
      {"no code field", 98, 2, test_support::kNameField, kBack, "152/35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_lookup(c.code_field, 3, 'L', c.data_file, c.description);
    // Clears the flag and row 23 so that a message from the case before cannot be taken for this
    // one's.
    console::message_line_flag() = 0;
    console::clear_line(23);
    EXPECT_EQ(select("", 0), c.mode0);
    EXPECT_EQ(message_on_row_23(), "");
    // A valid definition would open the window in mode 1 and wait for a key, and none is queued.
    if (c.mode0 == 0) continue;
    EXPECT_EQ(select("", 1), kBack);
    EXPECT_EQ(message_on_row_23(), c.shown);
  }
  // A field without a look-up definition.
  ASSERT_EQ(load({FormItem::variable_field(1, 5, 20, 1, 6, 'T')}, 1), 0);
  console::message_line_flag() = 0;
  console::clear_line(23);
  EXPECT_EQ(select("", 0), kBack);
  EXPECT_EQ(message_on_row_23(), "");
  EXPECT_EQ(select("", 1), kBack);
  EXPECT_EQ(message_on_row_23(), "152/36");
}

TEST_F(SelectionListTest, FunctionKey6InAFieldEditsTheChosenCode) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}});
  load_lookup();
  int16_t position = 0;
  // The first return chooses 000200 in the list; the second is read by the field again and ends
  // the entry with that code.
  keyboard.type(kF6 + kDown + "\r" + "\r");
  EXPECT_EQ(enter_form(1, 0, position), 0);
  EXPECT_EQ(std::string(code), "000200");
  EXPECT_EQ(last_selected_record(), 2);
}

}  // namespace
}  // namespace forms
