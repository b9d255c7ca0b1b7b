// Form entry: typed values stored by data type into variables and data fields, values
// refused by their type or their value-check item, the ";n" and "@n" jumps with the
// 'M' fields that stop or refuse them, going back, repeated occurrences and help.
#include "forms/form_entry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "storage/field_access.h"
#include "forms/form_fixture.h"

namespace forms {
namespace {

using test_support::FormItem;

// A refused value: message 62 shown at form entry's location 76 ("location/code").
constexpr const char* kRefusal = "76/62";

// Runs whole entries from prepared keys. The position and the six numbers live in the fixture, so
// a second entry in one test starts from what the first left: enter_form writes the position back,
// and six_fields binds the numbers without clearing them.
class FormEntryTest : public FormTest {
 protected:
  // The keys are all queued before the entry starts, so one string must hold every keystroke up to
  // its end. Keys left over mean that the entry ended sooner than the test supposes. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  int16_t enter(uint8_t form, const std::string& keys, int16_t first_occurrence = 0) {
    keyboard.type(keys);
    const int16_t status = enter_form(form, first_occurrence, position);
    EXPECT_TRUE(keyboard.keys.empty()) << "keys left over";
    return status;
  }
  // Six integer fields on form 1 at rows 2 to 7, variables 1 to 6 bound to `numbers`.
  void six_fields(const char* classes = "IIIIII") {
    // Variable v sits on row v + 1 and is bound to numbers[v - 1]; `classes` needs six characters,
    // one entry class per field.
    std::vector<FormItem> items;
    for (uint16_t v = 1; v <= 6; ++v) {
      items.push_back(
          FormItem::variable_field(1, static_cast<uint8_t>(v + 1), 20, v, 4, 'I', classes[v - 1]));
    }
    ASSERT_EQ(load(items, 6), 0);
    for (int16_t v = 1; v <= 6; ++v) ASSERT_EQ(bind_variable('S', 1, v, &numbers[v - 1]), 0);
  }
  std::vector<int16_t> entered() const { return std::vector<int16_t>(numbers, numbers + 6); }

  int16_t position = 0;
  int16_t numbers[6] = {};
};

TEST_F(FormEntryTest, TypedValuesAreStoredInTheVariableByDataType) {
  struct Case {
    char type;
    uint8_t width;
    uint8_t decimals;
    const char* keys;
    // For 'I', 'L' and 'D' the last column belongs to the sign: 42 in width 6 is five digits and a
    // blank, -70000 in width 8 is seven digits and a trailing minus. 'Y' has no sign column, so
    // 200 fills its three columns.
    const char* shown;  // on the screen afterwards
  } cases[] = {
      {'T', 8, 0, "ABC\r", "ABC     "},    {'I', 6, 0, "42\r", "00042 "},
      {'L', 8, 0, "-70000\r", "0070000-"}, {'D', 9, 2, "12.345\r", "   12.35 "},
      {'Y', 3, 0, "200\r", "200"},         {'J', 8, 0, "1225\r", "12.25.26"},
      {'D', 6, 0, "32767\r", "32767 "},  // a double in a field narrower than its 8 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(load({FormItem::variable_field(1, 5, 20, 1, c.width, c.type).byte(20, c.decimals)}, 1), 0);
    // Sixteen bytes hold the largest case, the text of width 8 with its terminating zero, as well
    // as an 8-byte double.
    uint8_t variable[16] = {};
    ASSERT_EQ(bind_variable('S', 1, 1, variable), 0);
    EXPECT_EQ(enter(1, c.keys), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(screen_text(5, 20, c.width), c.shown);
    double real = 0;
    int16_t integer = 0;
    int32_t long_integer = 0;
    // The same bytes are read as each number type, and the switch looks only at the reading that
    // fits the case. Copying avoids reading the byte array through a pointer of another type.
    std::memcpy(&real, variable, sizeof real);
    std::memcpy(&integer, variable, sizeof integer);
    std::memcpy(&long_integer, variable, sizeof long_integer);
    switch (c.type) {
      case 'T':
        EXPECT_EQ(std::string(reinterpret_cast<char*>(variable)), "ABC     ");
        break;
      case 'I':
        EXPECT_EQ(integer, 42);
        break;
      case 'L':
        EXPECT_EQ(long_integer, -70000);
        break;
      case 'D':
        // Two cases have type 'D', and the width tells them apart: 6 is the 32767 case, 9 the one
        // where 12.345 is rounded to two decimals.
        EXPECT_DOUBLE_EQ(real, c.width == 6 ? 32767 : 12.35);
        break;
      case 'Y':
        EXPECT_EQ(variable[0], 200);
        break;
      // 12.25.26: 365 x 26 + 26 / 4 + 334 + 25 = 9855, one day less in a second-century
      // year not divisible by 4, one more, and 36525 for the century: 46380.
      case 'J':
        EXPECT_DOUBLE_EQ(real, 46380.0);
        break;
    }
  }
}

// With nothing bound, the entry stores into the variable's own slot, whose address
// variable_address returns. The field is 12 wide and takes all ten letters, but the slot has room
// for eight bytes, so the stored text is cut.
TEST_F(FormEntryTest, AnUnboundTextVariableKeepsWhatItsSlotHolds) {
  ASSERT_EQ(load({FormItem::variable_field(1, 5, 20, 1, 12, 'T')}, 1), 0);
  EXPECT_EQ(enter(1, "ABCDEFGHIJ\r"), 0);
  void* slot = nullptr;
  ASSERT_EQ(variable_address('S', 1, 1, &slot), 0);
  EXPECT_EQ(std::string(static_cast<char*>(slot)), "ABCDEFG") << "seven characters and the zero";
}

// 12.5 is no integer, so check_typed_value refuses it and the loop edits the same field again. The
// 7 then goes into field 1, and the five returns pass the other five fields.
TEST_F(FormEntryTest, AValueRefusedByItsTypeKeepsTheOperatorInTheField) {
  six_fields();
  EXPECT_EQ(enter(1,
                  "12.5\r7\r"
                  "\r\r\r\r\r"),
            0);
  EXPECT_TRUE(message_seen(kRefusal));
  EXPECT_EQ(numbers[0], 7);
}

// Each check item has the row and column of its field, and 'Y' in byte 26 of the field asks for
// the check. In the second case the list text contains C, but the count in byte 8 is 2, so only A
// and B are allowed. The number range must compare numbers: as text, "100" would lie between "10"
// and "20" and pass.
TEST_F(FormEntryTest, ValueChecksRefuseWhatTheyDoNotAllow) {
  struct Case {
    const char* what;
    char type;
    FormItem check;
    const char* keys;  // a refused value, then an allowed one
    const char* stored;
  } cases[] = {
      {"list", 'T', FormItem(1, 4, 5, 20).byte(8, 3).text(9, "A|B|C|").byte(34, '3'), "D\rB\r", "B  "},
      {"list beyond its count", 'T', FormItem(1, 4, 5, 20).byte(8, 2).text(9, "A|B|C|").byte(34, 'S'),
       "C\rA\r", "A  "},
      {"text range", 'T', FormItem(1, 4, 5, 20).text(8, "B").text(20, "M").byte(34, 'R'), "A\rC\r", "C  "},
      {"number range", 'I', FormItem(1, 4, 5, 20).text(8, "10").text(20, "20").byte(34, 'R'), "100\r15\r",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorded screens are dropped so that the refusal expected below has to come from this
    // case and not from the one before.
    rows.clear();
    const FormItem field = FormItem::variable_field(1, 5, 20, 1, 3, c.type).byte(26, 'Y');
    ASSERT_EQ(load({field, c.check}, 1), 0);
    char text[8] = {};
    int16_t number = 0;
    // The cast gives both branches the type void*, as char* and int16_t* have no other common type
    // here.
    ASSERT_EQ(bind_variable('S', 1, 1, c.type == 'T' ? static_cast<void*>(text) : &number), 0);
    EXPECT_EQ(enter(1, c.keys), 0);
    EXPECT_TRUE(message_seen(kRefusal));
    if (c.type == 'T') {
      EXPECT_EQ(std::string(text), c.stored);
    } else {
      EXPECT_EQ(number, 15);
    }
  }
}

TEST_F(FormEntryTest, RecordAndKeyChecksLookInTheirFiles) {
  open_employees({{"000100", "ADAMS"}, {"000200", "BAKER"}});
  // A record number that must be in use in file 02; the beginning of a key of index 03.
  const FormItem record_field = FormItem::variable_field(1, 5, 20, 1, 4, 'L').byte(26, 'Y');
  // Record 5 is not in use and is refused, while record 2 is BAKER's. Likewise no key begins with
  // 0009, but 0002 begins 000200.
  const FormItem record_check = FormItem(1, 4, 5, 20).text(8, "ZPAY").byte(13, 2).byte(34, 'D');
  const FormItem key_field = FormItem::variable_field(1, 6, 20, 2, 6, 'T').byte(26, 'Y');
  const FormItem key_check = FormItem(1, 4, 6, 20).text(8, "ZPAY").byte(13, 3).byte(34, '1');
  ASSERT_EQ(load({record_field, record_check, key_field, key_check}, 2), 0);
  int32_t record = 0;
  char number[8] = {};
  ASSERT_EQ(bind_variable('S', 1, 1, &record), 0);
  ASSERT_EQ(bind_variable('S', 1, 2, number), 0);
  EXPECT_EQ(enter(1,
                  "5\r2\r"
                  "0009\r0002\r"),
            0);
  EXPECT_TRUE(message_seen(kRefusal));
  EXPECT_EQ(record, 2);
  EXPECT_EQ(std::string(number), "000200") << "the key found replaces the typed beginning";
  EXPECT_EQ(screen_text(6, 20, 6), "000200");
}

// No file is opened here, so value_check returns a status other than 62. A refusal would keep the
// operator in the field; this ends the entry before store_item_value is reached, and ending_status
// shows the message.
TEST_F(FormEntryTest, ACheckOnAFileThatIsNotOpenEndsTheEntry) {
  const FormItem field = FormItem::variable_field(1, 5, 20, 1, 4, 'L').byte(26, 'Y');
  ASSERT_EQ(load({field, FormItem(1, 4, 5, 20).text(8, "ZPAY").byte(13, 2).byte(34, 'D')}, 1), 0);
  EXPECT_EQ(enter(1, "5\r"), kBadHandle);
  EXPECT_EQ(message_on_row_23(), "76/12") << "the status shown at form entry's location";
}

TEST_F(FormEntryTest, DataFieldsAreEnteredIntoTheRecordBuffer) {
  open_employees({});
  ASSERT_EQ(load({FormItem::data_field(1, 5, 20, "ZPAY", 2, 2, test_support::kNameField, 20, 'T')}, 0), 0);
  EXPECT_EQ(enter(1, "SMITH\r"), 0);
  char name[32] = {};
  // The value is read back from the record buffer itself, where the field stores it padded with
  // blanks to its 20 characters.
  ASSERT_EQ(storage::get_field(storage::kDataRecordType, test_support::kNameField, name, storage->data), 0);
  EXPECT_EQ(std::string(name), "SMITH" + std::string(15, ' '));
}

// A jump counts from the field it is typed in: ;4 in field 1 leads to field 5, @2 in field 2 to
// field 4. An 'M' field on the way becomes the next field entered. Typed in an 'M' field, the jump
// is refused and that field is edited again. ;9 stops at the field count, which completes the form
// with position 0.
TEST_F(FormEntryTest, SemicolonAndAtSignJumpForward) {
  struct Case {
    const char* what;
    const char* classes;
    const char* keys;
    std::vector<int16_t> entered;
  } cases[] = {
      {";4 from the first field", "IIIIII", ";4\r55\r66\r", {0, 0, 0, 0, 55, 66}},
      {"@2 from the second", "IIIIII", "11\r@2\r44\r55\r66\r", {11, 0, 0, 44, 55, 66}},
      {"an M field stops the jump", "IIMIII", ";4\r33\r44\r55\r66\r", {0, 0, 33, 44, 55, 66}},
      {"an M field refuses it", "MIIIII", ";2\r11\r22\r33\r44\r55\r66\r", {11, 22, 33, 44, 55, 66}},
      {"past the last field", "IIIIII", "11\r;9\r", {11, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    six_fields(c.classes);
    // The numbers are shared by all cases, and the expected zeros of skipped fields hold only if
    // earlier values are cleared.
    std::fill(std::begin(numbers), std::end(numbers), 0);
    rows.clear();
    EXPECT_EQ(enter(1, c.keys), 0);
    EXPECT_EQ(entered(), c.entered);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(message_seen(kRefusal), std::string(c.classes)[0] == 'M');
  }
}

// ;5 from field 1 would lead to field 6. The jump rechecks each field it passes: field 2 has no
// check, but field 3 holds 0, which is not in its list, so the entry goes on there with the typed
// 2.
TEST_F(FormEntryTest, AJumpStopsAtAPassedFieldWhoseValueFailsItsCheck) {
  six_fields();
  // Field 3 allows only 1 or 2; it holds 0.
  std::vector<FormItem> items;
  for (uint16_t v = 1; v <= 6; ++v) {
    FormItem field = FormItem::variable_field(1, static_cast<uint8_t>(v + 1), 20, v, 4, 'I');
    if (v == 3) field.byte(26, 'Y');
    items.push_back(field);
  }
  // Row 4, column 20 is the position of field 3, which ties the check to that field.
  items.push_back(FormItem(1, 4, 4, 20).byte(8, 2).text(9, "1|2|").byte(34, '3'));
  ASSERT_EQ(load(items, 6), 0);
  for (int16_t v = 1; v <= 6; ++v) ASSERT_EQ(bind_variable('S', 1, v, &numbers[v - 1]), 0);
  EXPECT_EQ(enter(1, ";5\r2\r44\r55\r66\r"), 0);
  EXPECT_EQ(entered(), (std::vector<int16_t>{0, 0, 2, 44, 55, 66}));
}

// The second round starts with the position still at -1 from the first. enter_form_occurrence
// treats it like 0 and begins at the first field, so 11 goes into field 1 again.
TEST_F(FormEntryTest, ASemicolonOrAtSignAloneEndsTheFormWithPositionMinusOne) {
  for (const char* keys : {";\r", "@\r"}) {
    SCOPED_TRACE(keys);
    six_fields();
    EXPECT_EQ(enter(1, std::string("11\r") + keys), 0);
    EXPECT_EQ(position, kJumpAlone);
    EXPECT_EQ(numbers[0], 11);
    EXPECT_EQ(screen_text(3, 20, 4), "000 ") << "the jump text is replaced by the field's value";
  }
}

TEST_F(FormEntryTest, GoingBackAndStartingFromTheLastField) {
  six_fields();
  // The first Up returns from field 2 to field 1, where 12 replaces 11. The next one returns there
  // again, and the last, typed in the first field of the first occurrence, leaves the form.
  EXPECT_EQ(enter(1, "11\r" + kUp + "12\r" + kUp + kUp), kBack);
  EXPECT_EQ(position, kFromLastField);
  EXPECT_EQ(numbers[0], 12);
  position = kFromLastField;
  EXPECT_EQ(enter(1, "66\r"), 0);
  EXPECT_EQ(entered(), (std::vector<int16_t>{12, 0, 0, 0, 0, 66}));
  // Position 3 is an index from 0, so the entry starts at field 4 and the three returns end fields
  // 4, 5 and 6.
  position = 3;
  EXPECT_EQ(enter(1, "44\r\r\r"), 0) << "three fields skipped";
  EXPECT_EQ(numbers[3], 44);
}

// The bound number starts as 0, which the list does not allow. Leaving it unchanged makes
// edit_field report kFieldUnchanged, and recheck_shown_value refuses the old value just as a typed
// one would be.
TEST_F(FormEntryTest, CursorDownOverAnUnchangedValueTestsItsCheck) {
  const FormItem field = FormItem::variable_field(1, 5, 20, 1, 4, 'I').byte(26, 'Y');
  ASSERT_EQ(load({field, FormItem(1, 4, 5, 20).byte(8, 2).text(9, "1|2|").byte(34, '3')}, 1), 0);
  int16_t number = 0;
  ASSERT_EQ(bind_variable('S', 1, 1, &number), 0);
  EXPECT_EQ(enter(1, kDown + "2\r"), 0);
  EXPECT_TRUE(message_seen(kRefusal));
  EXPECT_EQ(number, 2);
  rows.clear();
  EXPECT_EQ(enter(1, kDown), 0) << "2 passes";
  EXPECT_FALSE(message_seen(kRefusal));
}

TEST_F(FormEntryTest, EveryOccurrenceIsEnteredAtItsPosition) {
  // Byte 8 counts the further positions, here two, and row and column pairs follow: 7, 12 and 9,
  // 14. Occurrence 0 is at the field's own 5, 10. All occurrences store into the same variable, so
  // the screen is where their values can be told apart.
  FormItem repeat(1, item_kind::kRepeatPositions, 5, 10);
  repeat.byte(8, 2).byte(9, 7).byte(10, 12).byte(11, 9).byte(12, 14);
  ASSERT_EQ(load({FormItem::variable_field(1, 5, 10, 1, 4, 'T'), repeat}, 1), 0);
  EXPECT_EQ(enter(1, "AAA\rBBB\rCCC\r"), 0);
  EXPECT_EQ(screen_text(5, 10, 4), "AAA ");
  EXPECT_EQ(screen_text(7, 12, 4), "BBB ");
  EXPECT_EQ(screen_text(9, 14, 4), "CCC ");
  // From occurrence 1 on; back from its first field goes to occurrence 0 only when
  // occurrence 0 was part of the call.
  EXPECT_EQ(enter(1, "DDD\r" + kUp + "EEE\rFFF\r", 1), 0);
  // DDD went into occurrence 1. Up in occurrence 2 led back to it, as 2 lies above the first
  // occurrence of the call, and EEE replaced the value.
  EXPECT_EQ(screen_text(7, 12, 4), "EEE ");
  EXPECT_EQ(screen_text(9, 14, 4), "FFF ");
  EXPECT_EQ(enter(1, kUp, 1), kBack);
  EXPECT_EQ(position, kFromLastField);
  // One occurrence alone: the call returns after its last field.
  position = 0;
  // The keys are queued directly because the fixture's enter calls enter_form, which would go on
  // through the last occurrence. Occurrences count from 0, so 2 is the third position.
  keyboard.type("GGG\r");
  EXPECT_EQ(enter_form_occurrence(1, 2, position), 0);
  EXPECT_TRUE(keyboard.keys.empty());
  EXPECT_EQ(screen_text(9, 14, 4), "GGG ");
  EXPECT_EQ(screen_text(5, 10, 4), "AAA ");
}

TEST_F(FormEntryTest, FunctionKey1AsksForTheFieldsHelp) {
  dos.fake.environment["AHELP"] = "1";
  six_fields();
  // The first return passes field 1, so F1 is pressed in field 2. After Escape the same field is
  // still being edited and takes the 22.
  EXPECT_EQ(enter(1, "\r" + kF1 + kEscape + "22\r\r\r\r\r"), 0);
  EXPECT_EQ(numbers[1], 22);
  bool shown = false;
  for (const std::vector<std::string>& screen : rows) {
    std::string all;
    for (const std::string& row : screen) all += row + "\n";
    // The four texts must stand on one recorded screen. They are what edit_one hands to the help:
    // program number, form, variable mark and field number.
    if (all.find("Program:10:") != std::string::npos && all.find("Section:1:") != std::string::npos &&
        all.find("Data or Value:V:") != std::string::npos &&
        all.find("Data Number:2:") != std::string::npos) {
      shown = true;
    }
  }
  EXPECT_TRUE(shown);
}

TEST_F(FormEntryTest, AFormWithoutItems) {
  six_fields();
  // Form 7 has no items, so repeat_offsets fails before a key is read. enter_form_occurrence
  // returns that status without a message of its own, which is why the location shown is 79 and
  // not 76.
  EXPECT_EQ(enter(7, ""), kFormWithoutItems);
  EXPECT_EQ(message_on_row_23(), "79/42") << "status 42 shown at the form items' location";
}

}  // namespace
}  // namespace forms
