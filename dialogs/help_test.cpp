// Help: the choice between the system and the module help file, the search by key,
// texts of several lines (and one cut short by the end of the file), texts not found,
// a missing file, the AHELP window, and the standard-keys text called from a text.
#include "dialogs/help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/keyed_screen_fixture.h"
#include "dialogs/screen_frame.h"
#include "files/record_file_header.h"
#include "runtime/big_endian.h"

namespace dialogs {
namespace {

struct HelpLine {
  uint8_t program;
  uint8_t section;
  char code;
  int16_t number;
  uint8_t line;
  uint8_t line_count;  // in a text's first line
  std::string text;
};

// A help file: a record file of 70-byte records, the lines in key order from record 1.
void write_help_file(const test_support::TempDirectory& dir, const std::string& name,
                     const std::vector<HelpLine>& lines) {
  std::vector<uint8_t> bytes(kHelpRecordLength * (lines.size() + 1), 0);
  files::FileHeader header;
  header.next_free = static_cast<int32_t>(lines.size() + 1);
  header.in_use = static_cast<int32_t>(lines.size());
  header.capacity = static_cast<int32_t>(lines.size());
  header.highest = static_cast<int32_t>(lines.size());
  files::encode_file_header(header, bytes.data());
  for (size_t i = 0; i < lines.size(); ++i) {
    uint8_t* record = bytes.data() + kHelpRecordLength * (i + 1);
    const HelpLine& line = lines[i];
    record[kHelpKeyProgram] = line.program;
    record[kHelpKeySection] = line.section;
    record[kHelpKeyCode] = static_cast<uint8_t>(line.code);
    runtime::put_be16(record + kHelpKeyNumber, line.number);
    record[kHelpKeyLine] = line.line;
    record[kHelpLineCount] = line.line_count;
    // A full line of 60 characters is stored without a terminator.
    std::memcpy(record + kHelpText, line.text.data(), std::min<size_t>(line.text.size(), kHelpTextLength));
  }
  dir.write(name, std::string(bytes.begin(), bytes.end()));
}

// The message window of a text of n lines (n up to 18) stands at row 10 - (n + 1) / 2,
// column 9; its text lines start one row and one column inside.
int text_row(int lines, int line) {
  return 10 - (lines + 1) / 2 + line;
}
int bottom_border_row(int lines) {
  return text_row(lines, lines + 2);
}

class HelpTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    write_help_file(dir, "UTILHELP.DAT",
                    {{0, 0, 'R', 0, 1, 1, "Press return to go on."},
                     {0, 0, 'X', 0, 1, 2, "Standard keys:"},
                     {0, 0, 'X', 0, 2, 0, "F1 help, F6 look-up."}});
    write_help_file(dir, "ZPAYHELP.DAT",
                    {{0, 0, 'O', 0, 1, 1, "The payroll menu."},
                     {0, 10, 'X', 0, 1, 1, "Choose an audit."},
                     {10, 2, 'V', 300, 1, 3, "First of three lines, 60 characters long, exactly as stored."},
                     {10, 2, 'V', 300, 2, 0, "Second line."},
                     {10, 2, 'V', 300, 3, 0, "Third line."},
                     {14, 1, 'V', 7, 1, 3, "A text cut short"},
                     {14, 1, 'V', 7, 2, 0, "by the end of the file."}});
  }
  // Shows help and returns its result; the screen of every key is kept.
  int16_t show(uint8_t program, uint8_t section, char code, int16_t number,
               const std::string& keys = kReturn) {
    screens.clear();
    keyboard.type(keys);
    return help(program, section, code, number);
  }
  std::string line_seen(int key, int lines, int line) const {
    return seen(key, text_row(lines, line), 10, 60);
  }
  static std::string padded(const std::string& text) { return text + std::string(60 - text.size(), ' '); }
};

TEST_F(HelpTest, TheFourValuesChooseTheFileAndTheText) {
  EXPECT_EQ(show(0, 0, 'R', 0), 0);
  EXPECT_EQ(line_seen(0, 1, 1), padded("Press return to go on."));
  EXPECT_EQ(show(0, 0, 'O', 0), 0);
  EXPECT_EQ(line_seen(0, 1, 1), padded("The payroll menu."));
  EXPECT_EQ(show(0, 10, 'X', 0), 0);
  EXPECT_EQ(line_seen(0, 1, 1), padded("Choose an audit."));
  EXPECT_EQ(show(10, 2, 'V', 300), 0);
  EXPECT_EQ(line_seen(0, 3, 1), "First of three lines, 60 characters long, exactly as stored.");
  EXPECT_EQ(line_seen(0, 3, 2), padded("Second line."));
  EXPECT_EQ(line_seen(0, 3, 3), padded("Third line."));
  EXPECT_EQ(seen(0, bottom_border_row(3), 9 + 5, 16), "F1=Standard Keys");
}

TEST_F(HelpTest, ATextCutShortByTheFileShowsTheLinesThereAre) {
  EXPECT_EQ(show(14, 1, 'V', 7), 0);
  EXPECT_EQ(line_seen(0, 2, 1), padded("A text cut short"));
  EXPECT_EQ(line_seen(0, 2, 2), padded("by the end of the file."));
  EXPECT_EQ(seen(0, text_row(2, 3), 9 + 34, 26), "Touch any key to continue:");
}

TEST_F(HelpTest, NoTextForTheKeyReturnsMinusOneWithoutAWindow) {
  EXPECT_EQ(show(0, 0, 'C', 0, ""), -1);  // not in the system file
  EXPECT_EQ(show(0, 0, 'R', 1, ""), -1);  // data number 1: the module file has no R
  EXPECT_EQ(show(10, 2, 'V', 301, ""), -1);
  EXPECT_TRUE(screens.empty());
}

TEST_F(HelpTest, AMissingFileIsReportedWithItsStatus) {
  std::remove((dir / "UTILHELP.DAT").c_str());
  // The status message (no message file: the fall-back text and the continue prompt).
  EXPECT_EQ(show(0, 0, 'R', 0, kReturn), 1);
  EXPECT_NE(seen(0, 23, 0).find(":149/1-"), std::string::npos) << seen(0, 23, 0);
}

TEST_F(HelpTest, WithAhelpTheFourValuesAreShownUntilEscape) {
  dos.fake.environment["AHELP"] = "";
  EXPECT_EQ(show(3, 4, 'Q', 513, "x" + kReturn + kEscape), 0);
  EXPECT_EQ(screens.size(), 3u);
  EXPECT_EQ(seen(0, 9, 11, 26), "Help for application:ZPAY:");
  EXPECT_EQ(seen(0, 10, 11, 19), "         Program:3:");
  EXPECT_EQ(seen(0, 11, 11, 19), "         Section:4:");
  EXPECT_EQ(seen(0, 12, 11, 19), "   Data or Value:Q:");
  EXPECT_EQ(seen(0, 13, 11, 21), "     Data Number:513:");
  EXPECT_EQ(seen(0, 14, 11, 10), "<ESC>=Quit");
  EXPECT_EQ(screen_text(9, 11, 26), std::string(26, ' '));  // closed again
}

TEST_F(HelpTest, FunctionKeyOneInATextShowsTheStandardKeysWhereItDoesNothingMore) {
  EXPECT_EQ(show(0, 0, 'R', 0, kF1 + kF1 + kReturn), 0);
  // Keys 2 and 3 (the second F1) were read in the standard-keys window, without the
  // function key hint; after it closed, the text was back for the return.
  EXPECT_EQ(line_seen(2, 2, 1), padded("Standard keys:"));
  EXPECT_EQ(line_seen(2, 2, 2), padded("F1 help, F6 look-up."));
  EXPECT_EQ(seen(2, bottom_border_row(2), 9 + 5, 16), std::string(16, '\xC4'));
  EXPECT_EQ(line_seen(4, 1, 1), padded("Press return to go on."));
  EXPECT_EQ(screens.size(), 5u);
}

}  // namespace
}  // namespace dialogs
