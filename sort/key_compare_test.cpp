// The comparison of sort elements: untyped bytes, each type letter and direction of a
// typed part, parts in order, the letters that end a comparison, and keys whose parts
// add up to more than the key.
#include "sort/key_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace sort {
namespace {

using namespace std::string_literals;

int sign(int value) {
  return (value > 0) - (value < 0);
}

std::string double_bytes(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

SortJob typed_job(const std::string& types, const std::string& directions,
                  const std::vector<uint16_t>& lengths) {
  SortJob job;
  job.key_offset = -1;
  std::memcpy(job.part_types, types.data(), types.size());
  std::memcpy(job.part_directions, directions.data(), directions.size());
  for (size_t i = 0; i < lengths.size(); ++i) job.part_lengths[i] = lengths[i];
  return job;
}

int compare(const KeyCompare& keys, const std::string& a, const std::string& b) {
  return sign(
      keys.compare(reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data())));
}

TEST(KeyCompare, UntypedKeysCompareUnsignedBytesUpToTheKeyLength) {
  const KeyCompare keys(3);
  EXPECT_EQ(compare(keys, "ab\x80", "ab\x7f"), 1);
  EXPECT_EQ(compare(keys, "aa\xff", "ab\x00"s), -1);
  EXPECT_EQ(compare(keys, "abcX", "abcY"), 0) << "bytes behind the key are not looked at";
}

// Every length up to three words and a bit, each byte position changed up and down
// (0x00 and 0xFF, so a signed or a byte-swapped word would show), and bytes past the
// length changed too, which must not count: the word loop, the overlapping last word
// and the short areas all agree with memcmp.
TEST(KeyCompare, BytesAgreeWithMemcmpAtEveryLengthAndPosition) {
  for (size_t length = 0; length <= 27; ++length) {
    for (size_t at = 0; at < length + 4; ++at) {
      for (const uint8_t changed : {uint8_t{0x00}, uint8_t{0xFF}}) {
        std::vector<uint8_t> a(length + 4, 0x5A);
        std::vector<uint8_t> b = a;
        b[at] = changed;
        const int expected = sign(std::memcmp(a.data(), b.data(), length));
        EXPECT_EQ(compare_bytes(a.data(), b.data(), length), expected) << "length " << length << " at " << at;
        EXPECT_EQ(compare_bytes(b.data(), a.data(), length), -expected)
            << "length " << length << " at " << at;
      }
    }
  }
}

TEST(KeyCompare, EachTypeLetterAndDirection) {
  struct Case {
    const char* what;
    char type;
    char direction;
    uint16_t length;
    std::string a;
    std::string b;
    int expected;
  };
  const Case cases[] = {
      {"descending I puts 0x0100 first", 'I', 'D', 2, std::string("\x01\x00", 2), std::string("\x00\xff", 2),
       -1},
      {"I is signed", 'I', ' ', 2, "\xff\xff", std::string("\x00\x01", 2), -1},
      {"I is most significant first", 'I', ' ', 2, std::string("\x01\x00", 2), std::string("\x00\xff", 2), 1},
      {"L signed", 'L', 'A', 4, std::string("\x80\x00\x00\x00", 4), "\x7f\xff\xff\xff", -1},
      {"F as L", 'F', ' ', 4, std::string("\x00\x00\x01\x00", 4), std::string("\x00\x00\x00\xff", 4), 1},
      {"J as L, descending", 'J', 'D', 4, std::string("\x00\x00\x01\x00", 4),
       std::string("\x00\x00\x00\xff", 4), -1},
      {"D double", 'D', ' ', 8, double_bytes(-1.5), double_bytes(0.25), -1},
      {"H as D, descending", 'H', 'D', 8, double_bytes(-1.5), double_bytes(0.25), 1},
      {"T unsigned bytes", 'T', ' ', 3, "ab\x80", "ab\x7f", 1},
      {"Y as T, descending", 'Y', 'D', 1, "\x01", "\x02", 1},
      {"only D reverses", 'T', 'd', 1, "a", "b", -1},
      {"an unknown letter ends as equal", 'X', ' ', 1, "a", "b", 0},
      {"a zero letter too", '\0', ' ', 1, "a", "b", 0},
  };
  for (const Case& c : cases) {
    const SortJob job = typed_job(std::string(1, c.type), std::string(1, c.direction), {c.length});
    const KeyCompare keys(job, static_cast<uint16_t>(c.a.size()));
    EXPECT_EQ(compare(keys, c.a, c.b), c.expected) << c.what;
  }
}

TEST(KeyCompare, PartsFollowEachOtherAndTheFirstUnequalDecides) {
  // 'T' 2, 'I' 2 descending, 'L' 4: the second part decides when the first is equal.
  const SortJob job = typed_job("TIL", " D ", {2, 2, 4});
  const KeyCompare keys(job, 8);
  EXPECT_EQ(compare(keys, std::string("ab\x00\x05\x00\x00\x00\x09", 8),
                    std::string("ab\x00\x07\x00\x00\x00\x01", 8)),
            1);
  EXPECT_EQ(compare(keys, std::string("ab\x00\x07\x00\x00\x00\x09", 8),
                    std::string("ab\x00\x07\x00\x00\x00\x01", 8)),
            1);
  EXPECT_EQ(compare(keys, std::string("aa\x00\x05\x00\x00\x00\x09", 8),
                    std::string("ab\x00\x07\x00\x00\x00\x01", 8)),
            -1);
  // After the tenth part nothing more is compared.
  const SortJob ten = typed_job("TTTTTTTTTT", "", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(compare(KeyCompare(ten, 12), "aaaaaaaaaaXa", "aaaaaaaaaaYb"), 0);
}

// Parts that add up to more than the key compare nothing beyond it: a text part is cut
// at the key's end, a number that would reach beyond it ends the comparison.
TEST(KeyCompare, PartsLongerThanTheKeyReadNothingBeyondIt) {
  const SortJob text = typed_job("TT", "", {2, 40});
  EXPECT_EQ(compare(KeyCompare(text, 4), "abcdX", "abcdY"), 0);
  EXPECT_EQ(compare(KeyCompare(text, 4), "abcdX", "abceY"), -1);
  const SortJob number = typed_job("TL", "", {3, 4});
  EXPECT_EQ(compare(KeyCompare(number, 5), "abc\x00\x01X"s, "abc\x00\x01Y"s), 0);
  EXPECT_EQ(compare(KeyCompare(number, 5), "abb\x00\x01X"s, "abc\x00\x01Y"s), -1);
}

}  // namespace
}  // namespace sort
