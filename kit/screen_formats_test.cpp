// The screen format file read back by its layout: 36-byte records sorted by their
// first three bytes, each program's items behind its header (program, 0, 0) with the
// item and variable counts, disk bytes 2 to 5 holding form, kind, row and column,
// the item bytes of every kind, and the directory records behind the highest item.
// The sample form set is what the expectations are worked out from.
#include "kit/screen_formats.h"

#include <algorithm>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

using test::be16;
using test::be32;
using test::text_at;

// Four of the tests compile the sample form set anew, so they share no state, and look at the
// resulting bytes by offset. They go through one path: the program's directory entry leads to its
// header, the header's count gives the run of items, and an item is then picked by form, kind, row
// and column. The last test takes the other way and feeds small faulty sources to the compiler,
// comparing the messages.
constexpr size_t kRecord = 36;

// The four numbers are bytes 2 to 5 of the record, decoded for searching. Offsets into `bytes`
// still count from the start of the record, so an item's own data begins at index 8.
struct Item {
  int form, kind, row, column;
  std::vector<uint8_t> bytes;  // the whole record as on disk
};

std::vector<uint8_t> sample_format_file() {
  std::string error;
  std::optional<Source> sample = Source::load(test::kit_sources() / "forms" / "sample.toml", error);
  EXPECT_TRUE(sample) << error;
  std::optional<FileImage> image = compile_screen_formats({&*sample}, test::kit_dictionary(), "ZPAY", error);
  EXPECT_TRUE(image) << error;
  return image ? image->bytes() : std::vector<uint8_t>{};
}

// Loads a program's items as the loader does: the directory record gives the header,
// whose count says how many records to read from it.
std::vector<Item> load_program(const std::vector<uint8_t>& file, int program, int& variables) {
  // Record 0 holds the number of the highest item in its bytes 12 to 15, and the directory starts
  // one record behind that item.
  uint32_t highest = be32(file, 12);
  // For program 99, 99 / 8 = 12 picks the thirteenth directory record, and 99 % 8 = 3 picks the
  // four bytes at offset 12 in it.
  size_t directory = kRecord * (highest + 1 + static_cast<uint32_t>(program) / 8);
  uint32_t header = be32(file, directory + 4 * static_cast<size_t>(program % 8));
  // An entry of 0 stands for a program without forms, so a program that is to be loaded must have
  // a higher one.
  EXPECT_GT(header, 0u);
  size_t h = kRecord * header;
  EXPECT_EQ(file[h], program);
  EXPECT_EQ(file[h + 1], 0);
  EXPECT_EQ(file[h + 2], 0);
  variables = be16(file, h + 10);
  std::vector<Item> items;
  // The header counts itself, so the loop starts at 1 and stops below the count: a count of 37
  // yields 36 items.
  for (size_t k = 1; k < be16(file, h + 8); ++k) {
    size_t r = h + kRecord * k;
    items.push_back({file[r + 2], file[r + 3], file[r + 4], file[r + 5],
                     std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(r),
                                          file.begin() + static_cast<std::ptrdiff_t>(r + kRecord))});
  }
  return items;
}

// Kind is part of the search because a field, its check and its look-up share one position, as at
// row 7, column 19 of form 1. The pointer leads into `items` and holds only while that vector is
// unchanged. Nothing found gives null, so tests assert the result before reading its bytes.
const Item* find(const std::vector<Item>& items, int form, int kind, int row, int column) {
  for (const Item& i : items)
    if (i.form == form && i.kind == kind && i.row == row && i.column == column) return &i;
  return nullptr;
}

TEST(ScreenFormats, RecordsAreSortedAndTheDirectoryFindsEachProgram) {
  std::vector<uint8_t> file = sample_format_file();
  uint32_t highest = be32(file, 12);
  // Thirteen directory records of eight entries make 104, the smallest whole number of records
  // that reaches program 99.
  ASSERT_EQ(file.size(), kRecord * (highest + 1 + 13)) << "directory records for programs 0 to 103";
  // Record 0 is no item, so the first pair compared is records 2 and 1. A record may not sort
  // below the one before it, but equal keys are allowed, since the items of one form share their
  // first three bytes.
  for (uint32_t n = 2; n <= highest; ++n)
    EXPECT_LE(std::lexicographical_compare(file.begin() + static_cast<std::ptrdiff_t>(kRecord * n),
                                           file.begin() + static_cast<std::ptrdiff_t>(kRecord * n + 3),
                                           file.begin() + static_cast<std::ptrdiff_t>(kRecord * (n - 1)),
                                           file.begin() + static_cast<std::ptrdiff_t>(kRecord * (n - 1) + 3)),
              false)
        << "record " << n;
  int variables = 0;
  std::vector<Item> items = load_program(file, 99, variables);
  EXPECT_EQ(items.size(), 36u);
  EXPECT_EQ(variables, 9) << "six variables on form 1, three on form 2";
  // Directory entries of programs without forms are 0.
  EXPECT_EQ(be32(file, kRecord * (highest + 1)), 0u);
}

TEST(ScreenFormats, FormFrameItemsDrawThePicture) {
  std::vector<uint8_t> file = sample_format_file();
  int variables = 0;
  std::vector<Item> items = load_program(file, 99, variables);
  ASSERT_FALSE(items.empty());
  // The program's own header is not in the list, because loading starts behind it; the first item
  // is the header of form 1.
  const Item& header = items[0];
  EXPECT_EQ(header.form, 1);
  EXPECT_EQ(header.kind, 0);
  EXPECT_EQ(header.row, 3);
  EXPECT_EQ(header.column, 2);
  EXPECT_EQ(header.bytes[13], 9) << "bottom row";
  EXPECT_EQ(header.bytes[14], 65) << "right column";

  const Item* title = find(items, 1, 1, 3, 2);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->bytes[8], 'H');
  EXPECT_EQ(text_at(title->bytes, 10, 26), "Sample Selection");
  const Item* caption = find(items, 1, 1, 6, 4);
  ASSERT_TRUE(caption);
  EXPECT_EQ(text_at(caption->bytes, 10, 26), "Posting Date:");
  EXPECT_NE(caption->bytes[8], 'H');

  // Lines are kind 2 and store their end row and column in bytes 10 and 11. This one runs from
  // column 2 to 65 on row 4.
  const Item* rule = find(items, 1, 2, 4, 2);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->bytes[10], 4) << "a horizontal line ends on its own row";
  EXPECT_EQ(rule->bytes[11], 65);
  EXPECT_EQ(rule->bytes[12], '~');
  EXPECT_LE(rule->bytes[9], 128);
  const Item* side = find(items, 1, 2, 5, 65);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->bytes[10], 8) << "a vertical line runs down to row 8";
  EXPECT_EQ(side->bytes[12], '|');

  const Item* counter = find(items, 2, 2, 12, 3);
  ASSERT_TRUE(counter);
  // A counter is also kind 2 and is told from a line by a byte 9 above 128. That byte is a
  // negative step in two's complement: 255 - 256 = -1. Its end row 15 is the row of the third
  // repetition below row 12.
  EXPECT_GT(counter->bytes[9], 128);
  EXPECT_EQ(counter->bytes[9] - 256, -1) << "one row down per count";
  EXPECT_EQ(counter->bytes[10], 15);
  EXPECT_EQ(text_at(counter->bytes, 12, 22), "1");
  EXPECT_EQ(counter->bytes[34], 2);
}

TEST(ScreenFormats, FieldItemsCarryTheirBindingAndRules) {
  std::vector<uint8_t> file = sample_format_file();
  int variables = 0;
  std::vector<Item> items = load_program(file, 99, variables);
  const Item* from = find(items, 1, 3, 5, 19);
  ASSERT_TRUE(from);
  // Bytes 8 and 9 hold the variable's number when byte 17 is V. For a data field the same two
  // bytes hold the field number, as `source` below shows with 262.
  EXPECT_EQ(be16(from->bytes, 8), 1);
  EXPECT_EQ(from->bytes[17], 'V');
  EXPECT_EQ(from->bytes[18], 6);
  EXPECT_EQ(from->bytes[19], 'T');
  EXPECT_EQ(from->bytes[22], 'H');
  EXPECT_EQ(from->bytes[23], 'I');
  EXPECT_EQ(from->bytes[25], 'L');

  const Item* rate = find(items, 1, 3, 7, 37);
  ASSERT_TRUE(rate);
  EXPECT_EQ(rate->bytes[18], 10);
  EXPECT_EQ(rate->bytes[19], 'D');
  EXPECT_EQ(rate->bytes[20], 4);
  EXPECT_EQ(rate->bytes[21], 'N');
  EXPECT_EQ(rate->bytes[24], 'Z');
  EXPECT_EQ(rate->bytes[25], 'R');
  EXPECT_EQ(rate->bytes[32], 1) << "decimals-table index";

  const Item* source = find(items, 1, 3, 8, 19);
  ASSERT_TRUE(source);
  EXPECT_EQ(be16(source->bytes, 8), 262);
  // A data field also names where it lives: the module given to the compiler, then file 13 and
  // record type 2.
  EXPECT_EQ(text_at(source->bytes, 10, 5), "ZPAY");
  EXPECT_EQ(source->bytes[15], 13);
  EXPECT_EQ(source->bytes[16], 2);
  EXPECT_NE(source->bytes[17], 'V');
  EXPECT_EQ(source->bytes[19], 'T');
  EXPECT_TRUE(std::string("IMV").find(static_cast<char>(source->bytes[23])) == std::string::npos)
      << "display only";

  const Item* what = find(items, 1, 3, 6, 37);
  ASSERT_TRUE(what);
  EXPECT_EQ(what->bytes[23], 'M');
  EXPECT_EQ(what->bytes[26], 'Y') << "must pass its value check";
  // A value check is an item of its own at its field's row and column, and byte 34 tells which
  // sort of check it is.
  const Item* list = find(items, 1, 4, 6, 37);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->bytes[34], '3');
  EXPECT_EQ(list->bytes[8], 3);
  // Each value is followed by its own bar, the last one included. The text may fill bytes 9 to 33,
  // which is the limit of 25 named in the "list too long" case below.
  EXPECT_EQ(text_at(list->bytes, 9, 25), "P|D|B|");

  const Item* code_check = find(items, 1, 4, 7, 19);
  ASSERT_TRUE(code_check);
  EXPECT_EQ(code_check->bytes[34], '1');
  EXPECT_EQ(text_at(code_check->bytes, 8, 5), "ZPAY");
  EXPECT_EQ(code_check->bytes[13], 10);
  const Item* lookup = find(items, 1, 6, 7, 19);
  ASSERT_TRUE(lookup);
  EXPECT_EQ(be16(lookup->bytes, 8), 241);
  EXPECT_EQ(be16(lookup->bytes, 10), 242);
  EXPECT_EQ(text_at(lookup->bytes, 12, 5), "ZPAY");
  EXPECT_EQ(lookup->bytes[17], 9);
  EXPECT_EQ(lookup->bytes[18], 10);

  const Item* record_check = find(items, 2, 4, 12, 8);
  ASSERT_TRUE(record_check);
  EXPECT_EQ(record_check->bytes[34], 'D');
  EXPECT_EQ(record_check->bytes[13], 5);
  const Item* range = find(items, 2, 4, 12, 28);
  ASSERT_TRUE(range);
  EXPECT_EQ(text_at(range->bytes, 8, 12), "A");
  EXPECT_EQ(text_at(range->bytes, 20, 14), "C");
  // A range has no letter of its own; it is recognised by byte 34 being none of those the other
  // checks use.
  EXPECT_TRUE(std::string("3S1V2D").find(static_cast<char>(range->bytes[34])) == std::string::npos);

  const Item* repeat = find(items, 2, 5, 12, 8);
  ASSERT_TRUE(repeat) << "at the form's first field";
  EXPECT_EQ(repeat->bytes[8], 3);
  // Row and column pairs for the repetitions only; the first line, row 12, is the field's own
  // position. The largest allowed count, 12, would fill bytes 9 to 32.
  const int positions[] = {13, 8, 14, 8, 15, 8};
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(repeat->bytes[9 + k], positions[k]);
}

TEST(ScreenFormats, WithinAFormFramePrecedesFieldsAndFieldsPrecedeTheirChecks) {
  std::vector<uint8_t> file = sample_format_file();
  int variables = 0;
  std::vector<Item> items = load_program(file, 99, variables);
  // Painting stops at the first item of kind above 2, showing fields at the first
  // item that is not a field: per form the kinds run 0, then 1 and 2, then 3, then 4 to 6.
  auto group = [](int kind) { return kind == 0 ? 0 : kind <= 2 ? 1 : kind == 3 ? 2 : 3; };
  for (size_t k = 1; k < items.size(); ++k) {
    // The group falls back to 0 where a new form starts, so that step is checked for a rising form
    // number and a header instead.
    if (items[k].form != items[k - 1].form) {
      EXPECT_GT(items[k].form, items[k - 1].form);
      EXPECT_EQ(items[k].kind, 0) << "a form begins with its header";
      continue;
    }
    EXPECT_GE(group(items[k].kind), group(items[k - 1].kind)) << "item " << k;
  }
}

// Each case gives a name, a source and the expected message, which begins with the line number
// counted from 1. Columns count from 0: in the first case the picture starts at column 70, "Code:
// " takes six, and a field 6 wide covers 76 to 81. The long list needs 11 + 11 + 6 = 28 bytes with
// its bars. Repetition 5 from row 20 would land on row 25, one below the last row, 24.
const test::SourceErrorCase kBadForms[] = {
    {"field beyond column 79",
     "[[form]]\nprogram = 1\nnumber = 1\nat = [2, 70]\npicture = '''\nCode: @c\n'''\nfields.c = { var = 1, "
     "width = 6 }\n",
     "8: form 1 of program 1: field \"c\" ends at column 81, beyond column 79"},
    {"picture beyond column 79",
     "[[form]]\nprogram = 1\nnumber = 1\nat = [2, 75]\npicture = '''\nabc   xyz\n'''\n",
     "6: the picture reaches column 83, beyond column 79"},
    {"marked but not defined", "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\nOne\nTwo @two\n'''\n",
     "6: form 1 of program 1: the picture marks field \"two\", which \"fields\" does not define"},
    {"defined but not marked",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\nOne\n'''\nfields.one = { var = 1 }\n",
     "7: form 1 of program 1: field \"one\" is not marked in the picture"},
    {"field runs into a text",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a Name\n'''\nfields.a = { var = 1, width = 6 }\n",
     "7: form 1 of program 1: field \"a\" (6 wide) runs into the text \"Name\""},
    {"variable twice",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a @b\n'''\nfields.a = { var = 1 }\nfields.b = { var "
     "= 1 }\n",
     "8: form 1 of program 1: variable 1 is bound twice on the form"},
    {"data field not in the dictionary",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a\n'''\nfields.a = { data = { file = 13, field = "
     "999 } }\n",
     "7: form 1 of program 1: field \"a\": file 13 has no field 999 in record type 2"},
    {"list too long",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a\n'''\nfields.a = { var = 1, check = { list = "
     "[\"ABCDEFGHIJ\", \"KLMNOPQRST\", \"UVWXY\"] } }\n",
     "7: form 1 of program 1: field \"a\": the values with their \"|\" take 28 bytes; a value check holds 1 "
     "to 25"},
    {"thirteen repetitions",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a\n'''\nfields.a = { var = 1 }\nrepeat = { times = "
     "13 }\n",
     "8: \"times\" is 13, outside 1 to 12"},
    {"repetition below the screen",
     "[[form]]\nprogram = 1\nnumber = 1\nat = [20, 0]\npicture = '''\n@a\n'''\nfields.a = { var = 1 "
     "}\nrepeat = { times = 5 }\n",
     "9: form 1 of program 1: repetition 5 puts a field off the screen"},
    {"look-up index of another file",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\n@a\n'''\nfields.a = { var = 1, lookup = { file = 9, "
     "index = 12, code = 241, description = 242 } }\n",
     "7: form 1 of program 1: field \"a\": look-up file 12 is no index over file 9"},
    {"a tab in the picture",
     "[[form]]\nprogram = 1\nnumber = 1\npicture = '''\nName:\t@a\n'''\nfields.a = { var = 1 }\n",
     "5: column 5 holds a tab or a character outside ASCII; draw lines with ~ and |"},
};

TEST(ScreenFormats, SourceErrorsNameTheFileAndLine) {
  Dictionary dictionary = test::kit_dictionary();
  test::expect_source_errors(kBadForms, [&](const Source& source, std::string& error) {
    return compile_screen_formats({&source}, dictionary, "ZPAY", error).has_value();
  });
}

}  // namespace
}  // namespace kit
