// The help files read back by their layout: 70-byte records in key order, the key
// (program, section, data code, 0, data number, line number) in the first 7 bytes,
// the line count in the first line's record and the lines in the records after it;
// a key search as the help does it finds every text the framework and the payroll
// menus ask for.
#include "kit/help_file.h"

#include <algorithm>
#include <array>

#include "kit/kit_test_support.h"

namespace kit {
namespace {

using test::be32;
using test::text_at;

constexpr size_t kRecord = 70;

std::vector<uint8_t> help_file(const char* name) {
  std::string error;
  std::optional<Source> source = Source::load(test::kit_sources() / "help" / name, error);
  EXPECT_TRUE(source) << error;
  std::optional<FileImage> image = source ? compile_help(*source, error) : std::nullopt;
  EXPECT_TRUE(image) << error;
  return image ? image->bytes() : std::vector<uint8_t>{};
}

// Binary search over records 1..highest for the 7-byte key of a text's first line;
// the lines of the text found, or nothing.
std::vector<std::string> find_text(const std::vector<uint8_t>& file, int program, int section, char code,
                                   int number) {
  std::array<uint8_t, 7> key = {static_cast<uint8_t>(program),
                                static_cast<uint8_t>(section),
                                static_cast<uint8_t>(code),
                                0,
                                static_cast<uint8_t>(number >> 8),
                                static_cast<uint8_t>(number),
                                1};
  int64_t low = 1, high = be32(file, 12);
  while (low <= high) {
    int64_t middle = (low + high) / 2;
    size_t r = kRecord * static_cast<size_t>(middle);
    int c = std::memcmp(file.data() + r, key.data(), 7);
    if (c == 0) {
      std::vector<std::string> lines;
      for (size_t k = 0; k < file[r + 7] && r + kRecord * k < file.size(); ++k) {
        size_t line = r + kRecord * k;
        EXPECT_EQ(file[line + 6], k + 1) << "line number";
        EXPECT_EQ(std::memcmp(file.data() + line, key.data(), 6), 0) << "the lines of one text share its key";
        lines.push_back(text_at(file, line + 8, 60));
      }
      return lines;
    }
    if (c > 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return {};
}

TEST(HelpFiles, RecordsStandInKeyOrder) {
  for (const char* name : {"system.toml", "payroll.toml"}) {
    std::vector<uint8_t> file = help_file(name);
    ASSERT_EQ(file.size(), kRecord * (be32(file, 12) + 1)) << name;
    for (size_t n = 2; n <= be32(file, 12); ++n)
      EXPECT_LT(std::memcmp(file.data() + kRecord * (n - 1), file.data() + kRecord * n, 7), 0)
          << name << " record " << n;
  }
}

TEST(HelpFiles, EveryKeyTheProgramsAskForFindsItsText) {
  std::vector<uint8_t> system = help_file("system.toml");
  for (char code : {'C', 'R', 'X', 'Y', 'Z'}) {
    std::vector<std::string> lines = find_text(system, 0, 0, code, 0);
    ASSERT_FALSE(lines.empty()) << "system help " << code;
    EXPECT_FALSE(lines[0].empty()) << code;
  }
  EXPECT_EQ(find_text(system, 0, 0, 'X', 0)[0], "Standard keys");
  std::vector<uint8_t> payroll = help_file("payroll.toml");
  EXPECT_FALSE(find_text(payroll, 0, 0, 'O', 0).empty()) << "module menu";
  for (int program : {10, 11, 13, 14})
    EXPECT_FALSE(find_text(payroll, 0, program, 'X', 0).empty()) << program;
  for (int topic : {69, 70, 78, 80, 84, 87})
    EXPECT_FALSE(find_text(payroll, 0, 0, 'H', topic).empty()) << topic;
  EXPECT_TRUE(find_text(payroll, 0, 12, 'X', 0).empty()) << "program 12 is not in this installation";
}

const test::SourceErrorCase kBadHelp[] = {
    {"line too long",
     "[[text]]\nprogram = 0\nsection = 0\ncode = \"R\"\nlines = "
     "'''\nshort\n1234567890123456789012345678901234567890123456789012345678901\n'''\n",
     "7: a help line of 61 characters; the help window shows 60"},
    {"same key twice",
     "[[text]]\nprogram = 0\nsection = 0\ncode = \"R\"\nlines = 'a'\n[[text]]\nprogram = 0\nsection = "
     "0\ncode = \"R\"\nlines = 'b'\n",
     "6: a help text with this program, section, code and number is already at line 1"},
    {"code of two characters", "[[text]]\nprogram = 0\nsection = 0\ncode = \"RR\"\nlines = 'a'\n",
     "4: \"code\" is 2 characters long, at most 1 fit"},
};

TEST(HelpFiles, SourceErrorsNameTheFileAndLine) {
  test::expect_source_errors(kBadHelp, [](const Source& source, std::string& error) {
    return compile_help(source, error).has_value();
  });
}

}  // namespace
}  // namespace kit
