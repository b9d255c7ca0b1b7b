// Loading a program's screen-format items (through the directory record, by key, and
// their failures), the memory layout of the loaded items with their variable slots,
// binding variables, the offsets of repeated occurrences, the decimals table, and the
// display of field values by data type and edit code.
#include "forms/screen_formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/configuration_fixture.h"
#include "runtime/big_endian.h"
#include "forms/form_entry.h"

namespace forms {
namespace {

using test_support::FormItem;
using test_support::ScreenProgram;

// Gives each test a module directory and a program context in which to write a screen format file
// and load it. The loaded form set is global to the forms code, but every load starts by resetting
// it, so a test sees the items of its own last load.
class ScreenFormatsTest : public dialogs::ConfigurationTest {
 protected:
  // The context must be set before any load, because load_screen_formats takes no arguments: it
  // builds the file name from the module code and searches for the header of program number 10.
  void SetUp() override {
    ConfigurationTest::SetUp();
    use_pc_screen();
    write_messages();
    runtime::set_program_context("ZPAY", "02.00", "Post Payroll", 10);
  }
  // Writes the programs and loads program 10's items.
  int16_t load(const std::vector<ScreenProgram>& programs,
               test_support::DirectoryRecords directory = test_support::DirectoryRecords::kWritten,
               bool in_program_order = true) {
    // The file must be written first, since the load reads it from disk. The load's status is
    // returned unjudged, so the failure tests can use this helper too.
    test_support::write_screen_format_file(dir.path(), "ZPAY", programs, directory, in_program_order);
    return load_screen_formats();
  }
  // A program whose only item is a text naming it.
  static ScreenProgram one_text(uint8_t program) {
    // With its header record such a program takes two records in the file, which the record
    // numbers and item counts in the tests below rely on. The final 0 is its number of variable
    // fields.
    return {program, {FormItem(1, item_kind::kText, 2, 3).text(10, "Program " + std::to_string(program))}, 0};
  }
  // Reads up to the first zero byte, so the text has to end before the item does.
  static std::string text_of(const uint8_t* item) { return reinterpret_cast<const char*>(item + 10); }
  // The text field 1 of program 10's only form shows after loading.
  std::string loaded_program_text() {
    // The header item has form 0 and is passed over by the search for form 1. When nothing is
    // loaded the index is -1, and the empty text makes the comparison fail without touching a null
    // item.
    const int first = first_form_item(1);
    return first < 0 ? "" : text_of(form_item_at(first));
  }
};

TEST_F(ScreenFormatsTest, EightProgramsOfAGroupEachFindTheirItemsThroughTheDirectory) {
  std::vector<ScreenProgram> group;
  for (uint8_t program = 8; program < 16; ++program) group.push_back(one_text(program));
  group.push_back(one_text(2));
  // Program 10 first, program 2 last: the file is not in key order, so only the
  // directory finds the programs.
  std::rotate(group.begin(), group.begin() + 2, group.end());
  test_support::write_screen_format_file(dir.path(), "ZPAY", group, test_support::DirectoryRecords::kWritten,
                                         false);
  for (uint8_t program = 8; program < 16; ++program) {
    SCOPED_TRACE(static_cast<int>(program));
    runtime::program_context().program_number = program;
    ASSERT_EQ(load_screen_formats(), 0);
    EXPECT_EQ(loaded_program_text(), "Program " + std::to_string(program));
  }
}

TEST_F(ScreenFormatsTest, WithoutAUsableDirectoryRecordTheHeaderIsFoundByKey) {
  const std::vector<ScreenProgram> programs = {one_text(2), one_text(10), one_text(17)};
  EXPECT_EQ(load(programs, test_support::DirectoryRecords::kNone), 0);
  EXPECT_EQ(loaded_program_text(), "Program 10");

  // A directory record that names another program's header, or a record outside the
  // items, is not followed.
  const std::map<int, int32_t> headers = test_support::write_screen_format_file(dir.path(), "ZPAY", programs);
  std::string file = dir.read("ZPAYSCFM.DAT");
  const size_t directory = 36 * (6 + 1 + 1);  // the highest record in use is 6; group 1
  for (int32_t wrong : {headers.at(17), 99, -1}) {
    SCOPED_TRACE(wrong);
    file.replace(directory + 4 * 2, 4,
                 std::string{char(wrong >> 24), char(wrong >> 16), char(wrong >> 8), char(wrong)});
    dir.write("ZPAYSCFM.DAT", file);
    EXPECT_EQ(load_screen_formats(), 0);
    EXPECT_EQ(loaded_program_text(), "Program 10");
  }
}

// A header whose highest record in use is the largest number there is: no directory
// record lies after it (found by a fuzzing run: the number after it wrapped to a
// negative one, which reads wherever the file was left); the search by key then meets
// the file's end, and the load gives that status with nothing loaded.
TEST_F(ScreenFormatsTest, AHighestRecordAtTheLargestNumberLeavesNoDirectoryAfterIt) {
  test_support::write_screen_format_file(dir.path(), "ZPAY", {one_text(2), one_text(10)});
  std::string file = dir.read("ZPAYSCFM.DAT");
  // Program 10's directory record would now be 2147483647 + 1 + 1 = 2147483649, which is above
  // INT32_MAX, so header_from_directory gives 0 before it reads anything.
  file.replace(12, 4, "\x7f\xff\xff\xff");  // the header's highest record in use
  dir.write("ZPAYSCFM.DAT", file);
  EXPECT_EQ(load_screen_formats(), runtime::status::kShortTransfer);
  // The form set is reset before the file is opened and filled only after the header is found, so
  // a failed search leaves it empty.
  EXPECT_EQ(form_item_count(), 0);
}

TEST_F(ScreenFormatsTest, LoadFailures) {
  // The open fails, and load_screen_formats itself shows the status at location 63.
  EXPECT_EQ(load_screen_formats(), 1) << "no file";
  EXPECT_EQ(message_on_row_23(), "63/1");
  EXPECT_EQ(form_item_count(), 0);
  console::message_line_flag() = 0;
  // Program 11 shares program 10's directory record, so that record exists but leads to no header
  // of program 10, and the search by key fails as well. Its message comes from sorted_find, which
  // is handed the location and the status to show.
  EXPECT_EQ(load({one_text(2), one_text(11)}), kFormNotFound);
  EXPECT_EQ(message_on_row_23(), "63/44");
  EXPECT_EQ(first_form_item(1), -1);
}

TEST_F(ScreenFormatsTest, ItemsAreHeldWithFormKindRowAndColumnFirstAndVariableFieldsGetSlots) {
  const FormItem text = FormItem(1, item_kind::kText, 4, 5).byte(8, 'H').text(10, "Caption");
  const FormItem first = FormItem::variable_field(1, 6, 20, 1, 8, 'T');
  const FormItem data = FormItem::data_field(1, 7, 20, "ZPAY", 2, 2, 17, 20, 'T');
  const FormItem second = FormItem::variable_field(2, 3, 10, 1, 6, 'I');
  ASSERT_EQ(load({{10, {text, first, data, second}, 2}}), 0);
  ASSERT_EQ(form_item_count(), 5) << "the header record is loaded with the items";
  for (int i = 1; i < 5; ++i) {
    const std::string& expected = (i == 1 ? text : i == 2 ? first : i == 3 ? data : second).bytes();
    const uint8_t* item = form_item_at(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item), 4), expected.substr(0, 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 8), 28), expected.substr(8));
  }
  // The two variable fields have slots of 8 bytes, one after the other; the others none.
  const auto slot_of = [](int i) {
    return static_cast<uint32_t>(runtime::get_be32(form_item_at(i) + form_item::kValue));
  };
  EXPECT_EQ(slot_of(1), 0u);
  EXPECT_NE(slot_of(2), 0u);
  EXPECT_EQ(slot_of(3), 0u);
  EXPECT_EQ(slot_of(4), slot_of(2) + 8);
  EXPECT_EQ(first_form_item(2), 4);
  EXPECT_EQ(form_item_at(5), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(form_item_at(4) + 36), 36), std::string(36, '\xFF'))
      << "the end marker follows the items";
}

TEST_F(ScreenFormatsTest, AHeaderThatPromisesMoreItemsThanTheFileHoldsLoadsWhatIsThere) {
  ASSERT_EQ(load({one_text(10)}), 0);
  std::string file = dir.read("ZPAYSCFM.DAT");
  // Record 1 is the header, and byte 8 is the high byte of its item count. The low byte stays 2,
  // so the header now claims 0x7F02 = 32514 items.
  file[36 + 8] = '\x7F';  // 32000-odd items
  dir.write("ZPAYSCFM.DAT", file);
  ASSERT_EQ(load_screen_formats(), 0);
  // The count is clamped to the records from the header to the highest one in use: 2 - 1 + 1 = 2.
  EXPECT_EQ(form_item_count(), 2);
  EXPECT_EQ(loaded_program_text(), "Program 10");
}

TEST_F(ScreenFormatsTest, MoreVariableFieldsThanSlotsLeaveTheRestUnbound) {
  std::vector<FormItem> fields;
  for (uint16_t v = 1; v <= 4; ++v)
    fields.push_back(FormItem::variable_field(1, static_cast<uint8_t>(v), 1, v, 4, 'I'));
  ASSERT_EQ(load({{10, fields, 1}}), 0);  // one variable: 1 + 2 slots
  EXPECT_NE(item_value_address(form_item_at(3)), nullptr);
  EXPECT_EQ(item_value_address(form_item_at(4)), nullptr);
  EXPECT_EQ(show_field(form_item_at(4), 0, 0), kItemMissing);
}

TEST_F(ScreenFormatsTest, BoundVariablesAreShownAndFoundAgain) {
  ASSERT_EQ(
      load({{10,
             {FormItem::variable_field(1, 6, 20, 1, 6, 'I'), FormItem::variable_field(1, 7, 20, 2, 6, 'I')},
             2}}),
      0);
  int16_t count = 42;
  ASSERT_EQ(bind_variable('S', 1, 2, &count), 0);
  void* address = nullptr;
  EXPECT_EQ(variable_address('S', 1, 2, &address), 0);
  EXPECT_EQ(address, &count);
  EXPECT_EQ(show_field(form_item_at(2), 0, 0), 0);
  EXPECT_EQ(screen_text(7, 20, 6), "00042 ");
  // Variable 1 keeps its slot, which starts as zero.
  EXPECT_EQ(variable_address('S', 1, 1, &address), 0);
  EXPECT_EQ(address, item_value_address(form_item_at(1)));
  EXPECT_EQ(show_field(form_item_at(1), 2, 3), 0);
  EXPECT_EQ(screen_text(8, 23, 6), "00000 ");
}

TEST_F(ScreenFormatsTest, BindingFailures) {
  ASSERT_EQ(load({{10, {FormItem::variable_field(1, 6, 20, 1, 6, 'I')}, 1}}), 0);
  int16_t value = 0;
  struct Case {
    char kind;
    uint8_t form;
    int16_t variable;
    int16_t status;
    const char* shown;  // "location/code": the status shown at the form items' location
  } cases[] = {{'S', 3, 1, kFormWithoutItems, "79/42"},
               {'S', 1, 7, kItemMissing, "79/46"},
               {'R', 1, 1, kFormWithoutItems, "79/42"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    console::message_line_flag() = 0;
    EXPECT_EQ(bind_variable(c.kind, c.form, c.variable, &value), c.status);
    EXPECT_EQ(message_on_row_23(), c.shown);
    void* address = &value;
    EXPECT_EQ(variable_address(c.kind, c.form, c.variable, &address), c.status);
  }
}

TEST_F(ScreenFormatsTest, RepeatedOccurrencesAreShiftedByTheirPositions) {
  FormItem repeat(1, item_kind::kRepeatPositions, 5, 10);
  repeat.byte(8, 14);
  for (int n = 1; n <= 12; ++n)
    repeat.byte(9 + 2 * (n - 1), static_cast<uint8_t>(5 + n)).byte(10 + 2 * (n - 1), 10);
  FormItem more(1, item_kind::kRepeatPositions, 5, 10);
  more.byte(9, 30).byte(10, 40).byte(11, 31).byte(12, 42);  // occurrences 13 and 14
  const FormItem field = FormItem::variable_field(1, 5, 10, 1, 6, 'T');
  ASSERT_EQ(load({{10, {field, repeat, more}, 1}}), 0);
  struct Case {
    int16_t occurrence;
    int16_t status;
    int16_t row;
    int16_t column;
  } cases[] = {{0, 0, 0, 0},    {1, 0, 1, 0},    {12, 0, 12, 0},
               {13, 0, 25, 30}, {14, 0, 26, 32}, {15, kItemMissing, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occurrence);
    int16_t row = -9, column = -9;
    int first_field = -1;
    EXPECT_EQ(repeat_offsets(1, c.occurrence, &row, &column, &first_field), c.status);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(first_field, 1);
  }
  EXPECT_EQ(repeat_count(1), 14);
  int16_t row = 0, column = 0;
  EXPECT_EQ(repeat_offsets(2, 0, &row, &column), kFormWithoutItems);
}

TEST_F(ScreenFormatsTest, TheDecimalsTableGivesTheIndexedFieldsTheirDecimals) {
  const FormItem none = FormItem::variable_field(1, 1, 1, 1, 8, 'D').byte(20, 2);
  const FormItem first = FormItem::variable_field(1, 2, 1, 2, 8, 'D').byte(20, 2).byte(32, 1);
  const FormItem second = FormItem::variable_field(1, 3, 1, 3, 8, 'D').byte(20, 2).byte(32, 2);
  const FormItem beyond = FormItem::variable_field(1, 4, 1, 4, 8, 'D').byte(20, 2).byte(32, 3);
  ASSERT_EQ(load({{10, {none, first, second, beyond}, 4}}), 0);
  // The second entry has bit 7 set, the mark for no sign position, and must arrive as a whole
  // byte. Index 0 means no entry and index 3 lies beyond the two entries, so those two fields keep
  // their 2 decimals.
  const uint8_t table[2] = {4, 0x83};
  apply_decimals_table(table, 2);
  EXPECT_EQ(form_item_at(1)[form_item::kDecimals], 2);
  EXPECT_EQ(form_item_at(2)[form_item::kDecimals], 4);
  EXPECT_EQ(form_item_at(3)[form_item::kDecimals], 0x83);
  EXPECT_EQ(form_item_at(4)[form_item::kDecimals], 2) << "no entry 3 in the table";
}

// Field texts by data type and edit code: each case a bound variable of one item.
TEST_F(ScreenFormatsTest, FieldTextsByTypeAndEditCode) {
  struct Case {
    const char* what;
    char type;
    uint8_t width;
    uint8_t decimals;
    char edit_code;
    double real;
    int32_t integer;
    const char* text;
    int16_t selector;
    const char* shown;
  } cases[] = {
      {"negative amount", 'D', 9, 2, ' ', -12.345, 0, "", -1, "   12.35-"},
      {"amount", 'F', 9, 2, ' ', 12.345, 0, "", -1, "   12.35 "},
      {"zero suppressed amount", 'F', 9, 2, 'Z', 0.0, 0, "", -1, ""},
      {"zero amount of style F", 'F', 9, 2, 'F', 0.0, 0, "", -1, ""},
      {"zero amount", 'F', 6, 2, ' ', 0.0, 0, "", -1, " 0.00 "},
      {"credit", 'D', 8, 2, 'D', -12.5, 0, "", -4, " 12.50CR"},
      {"parentheses", 'D', 8, 2, 'D', -12.5, 0, "", -5, "( 12.50)"},
      {"no sign", 'D', 8, 2, 'D', -12.5, 0, "", -6, " 12.50"},
      {"print pattern", 'T', 6, 0, ' ', 0, 0, "AB", -2, "XXXXXX"},
      {"integer", 'I', 6, 0, ' ', 0, 42, "", -1, "00042 "},
      {"negative integer", 'I', 4, 0, ' ', 0, -5, "", -1, "005-"},
      {"zero suppressed integer", 'I', 4, 0, 'Z', 0, 0, "", -1, ""},
      {"long", 'L', 8, 0, ' ', 0, 123456, "", -1, "0123456 "},
      {"day number", 'J', 9, 0, ' ', 60, 0, "", -1, "02/29/00 "},
      {"no date suppressed", 'J', 8, 0, 'Z', 0, 0, "", -1, ""},
      {"byte", 'Y', 3, 0, ' ', 0, 7, "", -1, "  7"},
      {"text", 'T', 6, 0, ' ', 0, 0, "AB", -1, "AB    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load({{10,
                     {FormItem::variable_field(1, 6, 20, 1, c.width, c.type)
                          .byte(20, c.decimals)
                          .byte(24, c.edit_code)},
                     1}}),
              0);
    uint8_t variable[16] = {};
    if (c.type == 'D' || c.type == 'F' || c.type == 'J') {
      std::memcpy(variable, &c.real, sizeof c.real);
    } else if (c.type == 'I') {
      const auto integer = static_cast<int16_t>(c.integer);
      std::memcpy(variable, &integer, sizeof integer);
    } else if (c.type == 'L') {
      std::memcpy(variable, &c.integer, sizeof c.integer);
    } else if (c.type == 'Y') {
      variable[0] = static_cast<uint8_t>(c.integer);
    } else {
      std::memcpy(variable, c.text, std::strlen(c.text));
    }
    ASSERT_EQ(bind_variable('S', 1, 1, variable), 0);
    EXPECT_EQ(show_field(form_item_at(1), -1, c.selector), 0);
    EXPECT_EQ(std::string(shown_field_text()), c.shown);
  }
}

}  // namespace
}  // namespace forms
