// The message file: every message number the programs name is there with a wording,
// records read back by the file's layout (68-byte records, record k = message k, the
// fourth header number the highest code, continuation lines chained from offset 64),
// and the source rules that keep a message showable.
#include "kit/message_file.h"

#include "kit/kit_test_support.h"

namespace kit {
namespace {

using test::be32;
using test::text_at;

// Compiles the kit's own messages.toml in memory and reads the bytes back at fixed offsets, so
// layout and wording are checked together. The first three tests each build a fresh image through
// kit_message_file and share no state; the last one feeds small broken sources to the same
// compiler and compares the reported line and reason. In a record, byte 0 is the type, byte 1 is
// 'W' for the message window, byte 2 counts the lines, the text takes 61 bytes from byte 3, and
// the next record's number stands at byte 64.
constexpr size_t kRecord = 68;

std::vector<uint8_t> kit_message_file() {
  std::string error;
  std::optional<Source> source = Source::load(test::kit_sources() / "messages.toml", error);
  EXPECT_TRUE(source) << error;
  std::optional<FileImage> image = compile_messages(*source, error);
  EXPECT_TRUE(image) << error;
  return image ? image->bytes() : std::vector<uint8_t>{};
}

// Every message number the programs show: file service and record statuses that are
// reported as messages, and the numbered messages the programs show themselves.
const int kNamedMessages[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  22,  25,
                              26,  31,  32,  33,  34,  35,  36,  37,  39,  42,  43,  44,  45,  46,  50,  51,
                              52,  53,  55,  58,  62,  63,  65,  70,  72,  76,  79,  84,  87,  102, 106, 136,
                              139, 152, 181, 183, 184, 185, 194, 202, 203, 207, 213, 221, 312, 313, 413};

TEST(MessageFile, EveryNamedMessageHasItsOwnWording) {
  std::vector<uint8_t> file = kit_message_file();
  // 414 records are the header record plus codes 1 to 413. The assertion ends the test on a short
  // or empty image, before the loop indexes up to record 413.
  ASSERT_GE(file.size(), kRecord * 414);
  EXPECT_EQ(be32(file, 12), 413u) << "the fourth header number is the highest code";
  for (int code : kNamedMessages) {
    // The header fills record 0, so a code is its own record index: message 62 starts at 68 * 62 =
    // 4216 and its text at 4219.
    size_t at = kRecord * static_cast<size_t>(code);
    std::string text = text_at(file, at + 3, 61);
    EXPECT_NE(file[at], 0) << "message " << code << " has no type";
    EXPECT_FALSE(text.empty()) << "message " << code;
    // A code missing from the source still gets a text, the fall-back one, so the check for an
    // empty text alone would not notice it.
    EXPECT_NE(text, std::string(kMessageGapText)) << "message " << code << " has no wording of its own";
    EXPECT_NE(file[at], 'F') << "message " << code << ": no program ends on a message";
  }
}

TEST(MessageFile, CachedMessageIsOneLineAndGapsReadAsTheFallBack) {
  std::vector<uint8_t> file = kit_message_file();
  size_t m62 = kRecord * 62;
  EXPECT_EQ(text_at(file, m62 + 3, 61), "Invalid Entry - Try Again.");
  EXPECT_NE(file[m62 + 1], 'W') << "shown on the message line";
  EXPECT_EQ(file[m62 + 2], 1);
  EXPECT_EQ(be32(file, m62 + 64), 0u) << "no continuation line";
  // 400 is named by no program: the framework's own text stands there.
  EXPECT_EQ(text_at(file, kRecord * 400 + 3, 61), "Please refer to manual for error description.");
}

TEST(MessageFile, ContinuationLinesFollowTheChainAndCountTheLines) {
  std::vector<uint8_t> file = kit_message_file();
  size_t first = kRecord * 102;
  // Only window messages may have several lines, so message 102 must be one before its chain can
  // be followed.
  ASSERT_EQ(file[first + 1], 'W');
  ASSERT_EQ(file[first + 2], 2);
  uint32_t next = be32(file, first + 64);
  ASSERT_GT(next, 413u) << "continuation lines stand behind the highest code";
  // The chain holds a record number, not a byte offset, and 0 ends it.
  size_t second = kRecord * next;
  EXPECT_EQ(text_at(file, second + 3, 61), "Returning to the module menu.");
  EXPECT_EQ(be32(file, second + 64), 0u);
  // The header record is not counted, hence the minus one.
  EXPECT_EQ(be32(file, 4), file.size() / kRecord - 1) << "records in use count every line";
}

const test::SourceErrorCase kBadMessages[] = {
    {"duplicate number",
     "message = [\n  { code = 62, text = \"Invalid\" },\n  { code = 62, text = \"Again\" },\n]\n",
     "3: duplicate message number 62 (first at line 2)"},
    {"conversion on the message line", "message = [\n  { code = 62, text = \"Bad %s\" },\n]\n",
     "2: message 62: a message-line text is shown as stored and may hold no \"%\""},
    {"conversion other than %s in a window",
     "message = [\n  { code = 62, text = \"x\" },\n  { code = 5, window = true, text = \"Read %d\" },\n]\n",
     "3: message 5: only \"%s\" (the caller's text) and \"%%\" may stand in a message text"},
    {"too long for the message line",
     "message = [\n  { code = 62, text = \"12345678901234567890123456789012345678901234567890123456789\" "
     "},\n]\n",
     "2: message 62: a line of 59 characters; the message line shows 58"},
    {"several lines on the message line",
     "message = [\n  { code = 62, text = \"x\" },\n  { code = 7, text = [\"a\", \"b\"] },\n]\n",
     "3: message 7 has several lines; only the message window shows them (window = true)"},
    {"cached message missing", "message = [\n  { code = 7, text = \"x\" },\n]\n",
     "1: message 62 is kept in the message cache and must be defined"},
    {"cached message of two lines",
     "message = [\n  { code = 62, window = true, text = [\"a\", \"b\"] },\n]\n",
     "2: message 62 is kept in the message cache and must fit one line"},
    {"unknown type", "message = [\n  { code = 62, type = \"Q\", text = \"x\" },\n]\n",
     "2: \"type\" must be one letter of R, W, I, F"},
};

TEST(MessageFile, SourceErrorsNameTheFileAndLine) {
  test::expect_source_errors(kBadMessages, [](const Source& source, std::string& error) {
    return compile_messages(source, error).has_value();
  });
}

}  // namespace
}  // namespace kit
