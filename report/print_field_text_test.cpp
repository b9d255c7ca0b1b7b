// The print text of field items: every data type and print style, the alignment
// pattern, the credit marks of the print selectors, and values that cannot be fetched.
#include "report/print_field_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/big_endian.h"
#include "forms/screen_formats.h"
#include "report/print_layout.h"
#include "report/report_fixture.h"
#include "values/calendar.h"

namespace report {
namespace {

// A field item in memory form bound to `variable`.
struct BoundItem {
  // Fields not set below stay zero, among them the module code and the file number.
  uint8_t bytes[layout_item::kSize] = {};
  BoundItem(void* variable, char type, uint8_t length, uint8_t decimals, char style) {
    bytes[layout_item::kKind] = layout_kind::kField;
    // With this mark fetch_value reads the program variable; any other value sends it to a data
    // file.
    bytes[layout_item::kVariableMark] = kVariableMark;
    bytes[layout_item::kPrintLength] = length;
    bytes[layout_item::kDataType] = static_cast<uint8_t>(type);
    bytes[layout_item::kDecimals] = decimals;
    bytes[layout_item::kRounding] = 'N';
    bytes[layout_item::kPrintStyle] = static_cast<uint8_t>(style);
    // The item has room for a 32-bit big-endian reference, not a pointer. The variable must stay
    // alive as long as the item is used.
    runtime::put_be32(bytes + layout_item::kValue,
                      static_cast<int32_t>(forms::bound_address_reference(variable)));
  }
};

std::string text_of(const BoundItem& item, int16_t selector) {
  char out[64];
  EXPECT_EQ(print_field_text(item.bytes, selector, out, sizeof out), 0);
  return out;
}

// 'N' is 78, so the selector is -(78 + 3) = -81.
const int16_t kNormal = print_selector(kModeNormal);

TEST(PrintFieldText, TheModesSelectors) {
  EXPECT_EQ(print_selector('N'), -81);
  EXPECT_EQ(print_selector('X'), kAlignmentPattern);
}

TEST(PrintFieldText, AmountsByStyle) {
  // With length 10 and 2 decimals, styles ' ' and 'Z' fill 10 positions, while 'D' and 'F' use 9
  // under the normal selector. 'Z' and 'F' leave a zero empty. For -12.5, selector -4 adds CR, -5
  // puts parentheses around the amount and -6 shows no sign.
  struct Case {
    double value;
    char style;
    int16_t selector;
    const char* expected;
  } cases[] = {
      {12.5, ' ', kNormal, "    12.50 "},  // width 10: digits in 9, the sign position
      {-12.5, ' ', kNormal, "    12.50-"},
      {0.0, ' ', kNormal, "     0.00 "},
      {0.0, 'Z', kNormal, ""},
      {0.0, 'F', kNormal, ""},
      {0.0, 'D', kNormal, "    0.00 "},   // one position narrower
      {12.5, 'D', kNormal, "   12.50-"},  // the print modes invert the sign
      {-12.5, 'F', kNormal, "   12.50 "},
      {-12.5, 'D', -4, "   12.50CR"},
      {-12.5, 'D', -5, "(   12.50)"},
      {-12.5, 'F', -6, "   12.50"},
      {12.5, 'D', -4, "   12.50 "},
      {-12.5, 'Z', kNormal, "    12.50-"},
      {12.00004, ' ', kNormal, "    12.00 "},
  };
  for (const Case& c : cases) {
    // The item takes a pointer to non-const data, so the value is copied out of the const row.
    double value = c.value;
    EXPECT_EQ(text_of(BoundItem(&value, 'D', 10, 2, c.style), c.selector), c.expected)
        << c.value << " style '" << c.style << "' selector " << c.selector;
  }
}

TEST(PrintFieldText, IntegersBytesDatesAndTexts) {
  int16_t integer = 42;
  // Length 6 gives five digits filled with zeros and one sign position.
  EXPECT_EQ(text_of(BoundItem(&integer, 'I', 6, 0, ' '), kNormal), "00042 ");
  int16_t zero = 0;
  EXPECT_EQ(text_of(BoundItem(&zero, 'I', 6, 0, 'Z'), kNormal), "");
  EXPECT_EQ(text_of(BoundItem(&zero, 'I', 6, 0, ' '), kNormal), "00000 ");
  int32_t long_value = -123456;
  EXPECT_EQ(text_of(BoundItem(&long_value, 'L', 8, 0, ' '), kNormal), "0123456-");
  uint8_t byte = 7;
  // A byte is filled with blanks, not zeros, and has no sign position: all 3 places are for
  // digits.
  EXPECT_EQ(text_of(BoundItem(&byte, 'Y', 3, 0, ' '), kNormal), "  7");
  double day = values::date_to_days("12.22.26");
  // The date text has 8 characters and is padded with blanks to 10.
  EXPECT_EQ(text_of(BoundItem(&day, 'J', 10, 0, ' '), kNormal), "12.22.26  ");
  double no_day = 0.0;
  EXPECT_EQ(text_of(BoundItem(&no_day, 'J', 10, 0, 'Z'), kNormal), "");
  char text[16] = "abc";
  EXPECT_EQ(text_of(BoundItem(text, 'T', 5, 0, ' '), kNormal), "abc  ");
  // A text is read no further than its print length.
  char unterminated[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(text_of(BoundItem(unterminated, 'T', 3, 0, ' '), kNormal), "wxy");
}

TEST(PrintFieldText, AlignmentPatternNeedsNoValue) {
  // The null variable does no harm here: this selector skips fetch_value, and the print length 7
  // alone gives seven X.
  BoundItem item(nullptr, 'D', 7, 2, ' ');
  EXPECT_EQ(text_of(item, kAlignmentPattern), "XXXXXXX");
}

TEST(PrintFieldText, AValueThatCannotBeFetchedGivesAnEmptyText) {
  BoundItem unbound(nullptr, 'D', 7, 2, ' ');
  // The old text shows that the output is emptied before the fetch fails.
  char out[16] = "stale";
  EXPECT_EQ(print_field_text(unbound.bytes, kNormal, out, sizeof out), kItemMissing);
  EXPECT_STREQ(out, "");
  BoundItem data_field(nullptr, 'T', 7, 0, ' ');
  // The item now names file 9 of the program's own module, as its module code is zero. That file
  // is not open, hence kBadHandle.
  data_field.bytes[layout_item::kVariableMark] = 'F';
  data_field.bytes[layout_item::kFileNumber] = 9;
  EXPECT_EQ(print_field_text(data_field.bytes, kNormal, out, sizeof out), kBadHandle);
}

}  // namespace
}  // namespace report
