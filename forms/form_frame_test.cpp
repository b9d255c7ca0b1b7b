// The frame of a screen form: its rectangle blanked by the screen reset, its texts
// with the station's line characters, vertical and horizontal lines and counters
// painted from the loaded items, a missing form, and the field items of an
// occurrence shown or blanked.
#include <gtest/gtest.h>

#include <string>

#include "console/screen_output.h"
#include "dialogs/keyed_screen_fixture.h"
#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "forms/screen_formats.h"
#include "tests/support/dialogs_fixture.h"

namespace forms {
namespace {

using dialogs::DialogTest;

using test_support::FormItem;

const std::string kBar("\xB3");   // the PC screen's vertical line
const std::string kRule("\xC4");  // and its horizontal line

class ScreenFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Form 1: the frame. Form 2: two text fields and the position of a second
    // occurrence two rows down.
    std::vector<FormItem> items = {
        FormItem(1, 0, 3, 10).byte(13, 5).byte(14, 20),
        FormItem(1, 1, 3, 10).byte(8, 'H').text(10, "Name|~:"),
        FormItem(1, 1, 15, 10).text(10, "A caption longer than twenty-five characters"),
        FormItem(1, 2, 4, 30).byte(9, 1).byte(10, 7).text(12, "|"),
        FormItem(1, 2, 10, 2).byte(9, 254).byte(10, 14).byte(34, 3).text(12, "1"),
        FormItem(1, 2, 8, 5).byte(10, 8).byte(11, 15).text(12, "~"),
        FormItem::variable_field(1, 12, 10, 1, 6, 'T'),
        FormItem(1, 1, 13, 10).text(10, "after the field"),
        FormItem::variable_field(2, 5, 10, 2, 8, 'T'),
        FormItem::variable_field(2, 5, 20, 3, 6, 'T'),
        FormItem(2, 5, 5, 10).byte(8, 1).byte(9, 7).byte(10, 10),
        FormItem(3, 1, 20, 0).text(10, "form three"),
    };
    test_support::write_screen_format_file(dir.path(), "ZPAY", {{14, items, 3}});
    ASSERT_EQ(load_screen_formats(), 0);
    ASSERT_EQ(bind_variable('S', 2, 2, alpha), 0);
    ASSERT_EQ(bind_variable('S', 2, 3, beta), 0);
  }
  char alpha[9] = "Alpha";
  char beta[7] = "Beta";
};

TEST_F(ScreenFormTest, TextsLinesAndCountersArePaintedUpToTheFirstField) {
  EXPECT_EQ(paint_form(1), 0);
  EXPECT_EQ(screen_text(3, 10, 8), "Name" + kBar + kRule + ": ");
  EXPECT_EQ(cell(3, 10) >> 8, 0x70);  // "H": flags 1
  EXPECT_EQ(screen_text(15, 10, 26), "A caption longer than twe ");
  EXPECT_EQ(cell(15, 10) >> 8, 0x07);  // flags 0
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(screen_text(row, 30, 1), kBar) << row;
  EXPECT_EQ(screen_text(3, 30, 1), " ");
  // A counter every second row (step 254 is -2) from 1, in its width of 3.
  EXPECT_EQ(screen_text(10, 2, 3), "  1");
  EXPECT_EQ(screen_text(11, 2, 3), "   ");
  EXPECT_EQ(screen_text(12, 2, 3), "  2");
  EXPECT_EQ(screen_text(14, 2, 3), "  3");
  EXPECT_EQ(screen_text(16, 2, 3), "   ");
  std::string rule;
  for (int i = 0; i < 11; ++i) rule += kRule;
  EXPECT_EQ(screen_text(8, 4, 13), " " + rule + " ");
  EXPECT_EQ(screen_text(13, 10, 15), std::string(15, ' '));  // behind the field item
  EXPECT_EQ(screen_text(20, 0, 10), std::string(10, ' '));   // another form

  // The line characters were put into the stored items: painting again gives the same.
  screen_reset(dialogs::kScreenClearOnly);
  EXPECT_EQ(paint_form(1), 0);
  EXPECT_EQ(screen_text(3, 10, 7), "Name" + kBar + kRule + ":");
  EXPECT_EQ(screen_text(5, 30, 1), kBar);
}

TEST_F(ScreenFormTest, AMissingFileShowsMessage44) {
  keyboard.type(dialogs::kReturn);  // the continue prompt of the fall-back text
  EXPECT_EQ(paint_form(9), 44);
  EXPECT_NE(seen(0, 23, 0).find(":39/44-"), std::string::npos) << seen(0, 23, 0);
}

TEST_F(ScreenFormTest, APositiveResetBlanksTheFormsRectangle) {
  for (int row = 2; row <= 6; ++row) console::print_at(static_cast<int16_t>(row), 0, 0, "%*r", {80, 'X'});
  EXPECT_EQ(screen_reset(1), 0);
  EXPECT_EQ(screen_text(2), std::string(80, 'X'));
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(screen_text(row), std::string(10, 'X') + std::string(11, ' ') + std::string(59, 'X')) << row;
  }
  EXPECT_EQ(screen_text(6), std::string(80, 'X'));
  EXPECT_EQ(screen_reset(7), 0);  // no such form: nothing to blank
  EXPECT_EQ(screen_text(6), std::string(80, 'X'));
}

TEST_F(ScreenFormTest, FieldsOfAnOccurrenceAreShownAndBlankedAtItsPosition) {
  EXPECT_EQ(show_form_fields(2, 0), 0);
  EXPECT_EQ(screen_text(5, 10, 16), "Alpha     Beta  ");
  EXPECT_EQ(show_form_fields(2, 1), 0);  // two rows down
  EXPECT_EQ(screen_text(7, 10, 16), "Alpha     Beta  ");
  EXPECT_EQ(blank_form_fields(2, 0), 0);
  EXPECT_EQ(screen_text(5, 10, 16), std::string(16, ' '));
  EXPECT_EQ(cell(5, 10) >> 8, 0x70);  // blanks in flags 1
  EXPECT_EQ(cell(5, 18) >> 8, 0x07);  // between the fields: untouched
  EXPECT_EQ(screen_text(7, 10, 16), "Alpha     Beta  ");
  // An occurrence beyond the repeat positions: the status of its offsets (after that
  // message at location 79, the fall-back text and the continue prompt).
  keyboard.type(dialogs::kReturn);
  EXPECT_EQ(show_form_fields(2, 2), 46);
}

}  // namespace
}  // namespace forms
