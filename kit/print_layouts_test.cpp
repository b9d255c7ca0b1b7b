// The print layout file read back by its layout: 36-byte records sorted by their
// first five bytes, the report header with its counts and page sizes, section
// headers, repeat records, texts, fills and field items. The sample layout is what
// the expectations are worked out from.
#include "kit/print_layouts.h"

#include <algorithm>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

using test::be16;
using test::be32;
using test::text_at;

// The tests use plain numbers for the record size and the byte offsets, not the constants of the
// layout, so a constant that changes by mistake makes them fail.
constexpr size_t kRecord = 36;

// Compiles the sample layout and cuts the image into its records, without the file's own header
// record. The helper returns a value, so it can use EXPECT but not ASSERT, which needs a void
// function; the tests therefore check that they got records.
std::vector<std::vector<uint8_t>> sample_layout_records() {
  std::string error;
  std::optional<Source> sample = Source::load(test::kit_sources() / "layouts" / "sample.toml", error);
  EXPECT_TRUE(sample) << error;
  std::optional<FileImage> image = compile_print_layouts({&*sample}, test::kit_dictionary(), "ZPAY", error);
  EXPECT_TRUE(image) << error;
  std::vector<std::vector<uint8_t>> records;
  if (!image) return records;
  const std::vector<uint8_t>& file = image->bytes();
  // The stored count leaves out the file's header record, so the file is one record longer than
  // the count says: 20 records would take 21 * 36 = 756 bytes.
  EXPECT_EQ(file.size(), kRecord * (be32(file, 12) + 1)) << "the fourth number counts the records";
  // Starts at 1 to skip the file's header record, so the report header ends up at index 0 of the
  // result.
  for (uint32_t n = 1; n <= be32(file, 12); ++n)
    records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(kRecord * n),
                         file.begin() + static_cast<std::ptrdiff_t>(kRecord * (n + 1)));
  return records;
}

// The record with this key (section, line, kind) and column of program 99, report 1.
const std::vector<uint8_t>* find(const std::vector<std::vector<uint8_t>>& records, int section, int line,
                                 int kind, int column) {
  // Returns a pointer into `records`, valid only while the caller's vector lives, or null when
  // nothing matches. The column is compared too, because texts on the same line share their five
  // key bytes.
  for (const auto& r : records)
    if (r[0] == 99 && r[1] == 1 && r[2] == section && r[3] == line && r[4] == kind && r[5] == column)
      return &r;
  return nullptr;
}

TEST(PrintLayouts, ReportHeaderAndSectionHeadersGiveThePageWriterItsSizes) {
  std::vector<std::vector<uint8_t>> records = sample_layout_records();
  ASSERT_FALSE(records.empty());
  // Checks that no record sorts before its predecessor. Equal keys are allowed, since several
  // texts or fields of one line have the same first five bytes.
  for (size_t k = 1; k < records.size(); ++k)
    EXPECT_FALSE(std::lexicographical_compare(records[k].begin(), records[k].begin() + 5,
                                              records[k - 1].begin(), records[k - 1].begin() + 5))
        << "record " << k + 1 << " out of order";
  const std::vector<uint8_t>& header = records[0];
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 5), (std::vector<uint8_t>{99, 1, 0, 0, 0}));
  // 1 header; section 1: header, 2 fields, 2 texts, 1 fill; section 2: header, 4 texts,
  // 4 fields; section 3: header, repeat record, 2 fields.
  EXPECT_EQ(be16(header, 8), 20);
  // The same two variables are counted again in each section, so 3 sections with 2 variables give
  // 6, not 2.
  EXPECT_EQ(be16(header, 10), 6) << "variables 1 and 2 of each of the three sections";
  // Byte 13 is the page length and byte 14 the line width. The title takes the 16 bytes from 15 to
  // 30, which puts the bottom reserve at byte 31.
  EXPECT_EQ(header[13], 60);
  EXPECT_EQ(header[14], 80);
  EXPECT_EQ(text_at(header, 15, 16), "Sample Listing");
  EXPECT_EQ(header[31], 3);

  const std::vector<uint8_t>* heading = find(records, 1, 0, 0, 1);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->at(12), 'N');
  EXPECT_EQ(heading->at(13), 2);
  const std::vector<uint8_t>* across = find(records, 3, 0, 0, 1);
  ASSERT_TRUE(across);
  EXPECT_EQ(across->at(12), 'R');
  EXPECT_EQ(across->at(13), 1);
  const std::vector<uint8_t>* repeat = find(records, 3, 0, 5, 1);
  ASSERT_TRUE(repeat);
  EXPECT_EQ(repeat->at(8), 3);
  EXPECT_EQ(repeat->at(9), 0);
  EXPECT_EQ(repeat->at(10), 26);
  EXPECT_EQ(repeat->at(11), 52);
}

TEST(PrintLayouts, LinesBecomeTextsFillsAndFieldsAtTheirColumns) {
  std::vector<std::vector<uint8_t>> records = sample_layout_records();
  // Expected columns count from 1, so the title found at 24 starts at column 23 of the picture.
  // Its text runs from byte 10 to the end of the record, 26 bytes.
  const std::vector<uint8_t>* title = find(records, 1, 1, 1, 24);
  ASSERT_TRUE(title);
  EXPECT_EQ(text_at(*title, 10, 26), "Sample Listing");
  const std::vector<uint8_t>* page = find(records, 1, 1, 1, 63);
  ASSERT_TRUE(page);
  EXPECT_EQ(text_at(*page, 10, 26), "Page");
  // The rule is a single fill record rather than a text: it starts at column 1, and its last
  // column equals the line width of 80.
  const std::vector<uint8_t>* rule = find(records, 1, 2, 2, 1);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->at(11), 80) << "last column";
  EXPECT_EQ(rule->at(12), '=');

  // Fields are kind 3. This one is bound to variable 1, which shows in the number at byte 8 and
  // the 'V' at byte 17; the code field further down comes from a file and has no 'V' there.
  const std::vector<uint8_t>* date = find(records, 1, 1, 3, 1);
  ASSERT_TRUE(date);
  EXPECT_EQ(be16(*date, 8), 1);
  EXPECT_EQ(date->at(17), 'V');
  EXPECT_EQ(date->at(18), 8);
  EXPECT_EQ(date->at(19), 'J');
  const std::vector<uint8_t>* number = find(records, 1, 1, 3, 68);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->at(18), 5);
  EXPECT_EQ(number->at(20), 0x80) << "no decimals, no sign position";

  const std::vector<uint8_t>* code = find(records, 2, 2, 3, 1);
  ASSERT_TRUE(code);
  EXPECT_EQ(be16(*code, 8), 241);
  // The module code is the "ZPAY" that the helper passed to the compiler.
  EXPECT_EQ(text_at(*code, 10, 5), "ZPAY");
  EXPECT_EQ(code->at(15), 9);
  EXPECT_EQ(code->at(16), 2);
  EXPECT_NE(code->at(17), 'V');
  EXPECT_EQ(code->at(19), 'T');
  const std::vector<uint8_t>* amount = find(records, 2, 2, 3, 40);
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->at(18), 14);
  EXPECT_EQ(amount->at(19), 'D');
  EXPECT_EQ(amount->at(20), 2);
  EXPECT_EQ(amount->at(21), 'N');
  EXPECT_EQ(amount->at(22), 'D') << "print style";
}

const test::SourceErrorCase kBadLayouts[] = {
    {"line wider than the report",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "10\n[[report.section]]\nnumber = 1\nlines = '''\nTotal amount\n'''\n",
     "10: the picture reaches column 12, beyond the line width of 10"},
    {"field beyond the line width",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "10\n[[report.section]]\nnumber = 1\nlines = '''\nSum @s\n'''\nfields.s = { var = 1, type = \"D\", "
     "width = 8 }\n",
     "12: report 1 of program 1, section 1: field \"s\" ends at column 12, beyond the line width of 10"},
    {"title too long",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"Sixteen letters!\"\npage_length = 60\nline_width = 80\n",
     "4: \"title\" is 16 characters long, at most 15 fit"},
    {"section twice",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "80\n[[report.section]]\nnumber = 1\nlines = 'a'\n[[report.section]]\nnumber = 1\nlines = 'b'\n",
     "10: report 1 of program 1, section 1: the section is defined twice"},
    {"repetition beyond the line width",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "20\n[[report.section]]\nnumber = 1\nkind = \"R\"\nrepeat = [0, 15]\nlines = '''\n@n\n'''\nfields.n = { "
     "var = 1, type = \"I\", width = 6 }\n",
     "10: report 1 of program 1, section 1: repetition 2 runs beyond the line width of 20"},
    {"repeat offsets on a normal section",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "20\n[[report.section]]\nnumber = 1\nrepeat = [0, 5]\nlines = 'x'\n",
     "9: report 1 of program 1, section 1: \"repeat\" lists 1 to 27 column offsets of a section of kind "
     "\"R\""},
    {"unknown field type",
     "[[report]]\nprogram = 1\nnumber = 1\ntitle = \"T\"\npage_length = 60\nline_width = "
     "80\n[[report.section]]\nnumber = 1\nlines = '''\n@x\n'''\nfields.x = { var = 1, type = \"C\" }\n",
     "12: \"type\" must be one letter of D, F, I, J, L, T, Y"},
};

TEST(PrintLayouts, SourceErrorsNameTheFileAndLine) {
  // Built once and captured by reference, so the cases share one dictionary, which lives until the
  // last of them has run.
  Dictionary dictionary = test::kit_dictionary();
  test::expect_source_errors(kBadLayouts, [&](const Source& source, std::string& error) {
    // Tells whether the source compiled, which none of these cases should.
    return compile_print_layouts({&source}, dictionary, "ZPAY", error).has_value();
  });
}

}  // namespace
}  // namespace kit
