// The undo journal: its reader over any bytes, a change taken back whole when it ends
// incomplete, and the journals of dead stations rolled back when the files are opened
// (made here outside the programs, byte by byte from the layout), with what a planted
// or live journal must not do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/private_file.h"
#include "runtime/big_endian.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/undo_journal.h"
#include "storage/undo_journal_layout.h"
#include "storage/undo_recovery.h"
#include "tests/support/storage_fixture.h"

namespace storage {
namespace {

namespace jl = journal_layout;
using test_support::StorageFixture;

std::vector<std::string>& reported() {
  static std::vector<std::string> lines;
  return lines;
}
void take_line(const std::string& line) {
  reported().push_back(line);
}

std::vector<uint8_t> header_of(int16_t console) {
  std::vector<uint8_t> bytes(jl::kHeaderSize);
  write_journal_header(bytes.data(), console);
  return bytes;
}

TEST(JournalReader, AnyBytesGiveAStateAndOnlyWholeCheckedEntries) {
  const JournalFile data{1, 64, jl::kDataFileKind, "/x/ZPAY0102.DAT"};
  const uint8_t image[4] = {1, 2, 3, 4};
  std::vector<uint8_t> whole = header_of(5);
  append_file_entry(whole, data);
  append_image_entry(whole, 1, 128, image, sizeof image);
  const size_t first_image_end = whole.size();
  append_image_entry(whole, 1, 0, image, 2);

  std::vector<uint8_t> bad_check = whole;
  bad_check.back() ^= 1;
  std::vector<uint8_t> undefined_file = header_of(5);
  append_image_entry(undefined_file, 7, 0, image, 4);
  std::vector<uint8_t> twice_defined = header_of(5);
  append_file_entry(twice_defined, data);
  append_file_entry(twice_defined, data);
  std::vector<uint8_t> foreign = whole;
  foreign[0] = 'X';
  std::vector<uint8_t> other_version = whole;
  other_version[jl::kVersion + 1] = 2;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    JournalState state;
    size_t images;
    bool torn;
  } cases[] = {
      {"no bytes", {}, JournalState::Empty, 0, false},
      {"the header alone", header_of(5), JournalState::Empty, 0, false},
      {"a header cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), JournalState::Foreign,
       0, false},
      {"two images", whole, JournalState::Pending, 2, false},
      {"the last image cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 3),
       JournalState::Pending, 1, true},
      {"the last image's check wrong", bad_check, JournalState::Pending, 1, true},
      {"cut in the file entry", std::vector<uint8_t>(whole.begin(), whole.begin() + jl::kHeaderSize + 5),
       JournalState::Empty, 0, true},
      {"an image of an undefined file", undefined_file, JournalState::Empty, 0, true},
      {"a file defined twice", twice_defined, JournalState::Empty, 0, true},
      {"another magic", foreign, JournalState::Foreign, 0, false},
      {"another version", other_version, JournalState::Foreign, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalContent content = read_journal(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(content.state, c.state);
    EXPECT_EQ(content.images.size(), c.images);
    EXPECT_EQ(content.torn, c.torn);
  }
  const JournalContent content = read_journal(whole.data(), first_image_end);
  ASSERT_EQ(content.images.size(), 1u);
  EXPECT_EQ(content.console, 5);
  ASSERT_EQ(content.files.size(), 1u);
  EXPECT_EQ(content.files[0].path, data.path);
  EXPECT_EQ(content.files[0].record_length, 64);
  EXPECT_EQ(content.images[0].offset, 128u);
  EXPECT_EQ(content.images[0].bytes, std::vector<uint8_t>(image, image + 4));
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_recovery_reporter(take_line);
    reported().clear();
    close_station_journal();
    ASSERT_EQ(fixture.open(), 0);
    for (int i = 1; i <= 5; ++i) add("00000" + std::to_string(i), "NAME" + std::to_string(i));
    test_support::reset_storage_state();
  }
  void TearDown() override {
    test_support::reset_storage_state();
    close_station_journal();
    set_recovery_reporter(nullptr);
  }
  void add(const std::string& number, const std::string& name) {
    fixture.set_employee(number, name);
    int32_t record = 0;
    ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'A'), 0);
  }
  struct Files {
    std::string data, primary, secondary;
    bool operator==(const Files&) const = default;
  };
  Files files() const {
    return {fixture.read_file(test_support::kDataFile), fixture.read_file(test_support::kPrimaryIndex),
            fixture.read_file(test_support::kSecondaryIndex)};
  }
  int check() {
    test_support::reset_storage_state();
    CheckReport report;
    const int status = check_installation("ZPAY", "01", report);
    for (const std::string& line : report.lines()) ADD_FAILURE() << line;
    return status;
  }
  std::string journal_of(int console) const {
    return fixture.data_directory() + journal_file_name("ZPAY", static_cast<int16_t>(console));
  }
  void write_journal(int console, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(journal_of(console), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  StorageFixture fixture;
};

TEST_F(JournalTest, AChangeThatEndsIncompleteIsTakenBackWholeAndACompleteOneStands) {
  const Files before = files();
  ASSERT_EQ(fixture.open(), 0);
  {
    Change change;
    add("000077", "SEVENTY");
    int32_t record = 2;
    ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'D'), 0);
    record = 4;
    ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'G'), 0);
    ASSERT_EQ(set_field(kDataRecordType, test_support::kNameField, "RENAMED", fixture.data), 0);
    ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'P'), 0);
    EXPECT_GT(std::filesystem::file_size(station_journal_path()), jl::kHeaderSize);
    // Not completed: the scope's end takes all three back.
  }
  EXPECT_EQ(std::filesystem::file_size(station_journal_path()), jl::kHeaderSize);
  test_support::reset_storage_state();
  EXPECT_TRUE(files() == before) << "the files are not as before the change";

  ASSERT_EQ(fixture.open(), 0);
  {
    Change change;
    add("000077", "SEVENTY");
    int32_t record = 2;
    ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'D'), 0);
    EXPECT_EQ(change.complete(), 0);
  }
  EXPECT_EQ(std::filesystem::file_size(station_journal_path()), jl::kHeaderSize);
  test_support::reset_storage_state();
  EXPECT_FALSE(files() == before);
  EXPECT_EQ(check(), 0);
  EXPECT_TRUE(reported().empty());
}

// What a station leaves when it dies in the middle of an add, written outside the
// programs: the images of the claimed record (free), the number index's root and the
// data file's header, as they stood before; the files as the add left them halfway
// (record and index written, header not yet). Opening the files rolls it back, recounts
// the header and says so in one line; the journal is empty after.
TEST_F(JournalTest, ADeadStationsJournalIsRolledBackWhenTheFilesAreOpened) {
  const Files before = files();
  // The half-done add, by a station of our own that then "dies": its journal is the
  // one it wrote, moved to console 5's name.
  ASSERT_EQ(fixture.open(), 0);
  {
    Change change;
    add("000088", "EIGHTY");
    std::filesystem::copy_file(station_journal_path(), journal_of(5),
                               std::filesystem::copy_options::overwrite_existing);
    change.complete();
  }
  test_support::reset_storage_state();
  close_station_journal();
  ASSERT_FALSE(files() == before);
  ASSERT_GT(std::filesystem::file_size(journal_of(5)), jl::kHeaderSize);

  ASSERT_EQ(fixture.open(), 0);
  EXPECT_EQ(std::filesystem::file_size(journal_of(5)), jl::kHeaderSize);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0].rfind("Unfinished change of station 5 taken back: ", 0), 0u) << reported()[0];
  test_support::reset_storage_state();
  EXPECT_TRUE(files() == before);
  EXPECT_EQ(check(), 0);
}

// A journal made by hand: one image of record 3 as in use, with the header's image
// counting one record fewer than the records in use: after the rollback the header is
// recounted from the records, and the line names the file.
TEST_F(JournalTest, TheRollbackRecountsTheHeaderFromTheRecords) {
  const std::string path = fixture.file_path(test_support::kDataFile);
  std::string header = fixture.read_file(test_support::kDataFile).substr(0, 16);
  runtime::put_be32(reinterpret_cast<uint8_t*>(header.data()) + 4, 4);  // in use: one short
  std::vector<uint8_t> journal = header_of(6);
  append_file_entry(journal, {1, 64, jl::kDataFileKind, std::filesystem::absolute(path).string()});
  append_image_entry(journal, 1, 0, reinterpret_cast<const uint8_t*>(header.data()), 16);
  write_journal(6, journal);
  ASSERT_EQ(fixture.open(), 0);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_NE(reported()[0].find("counts put right in ZPAY0102.DAT"), std::string::npos) << reported()[0];
  EXPECT_EQ(check(), 0);
}

TEST_F(JournalTest, ALiveStationsJournalAndAPlantedOneAreLeftAlone) {
  const Files before = files();
  const std::string victim = fixture.user_directory() + "VICTIM.DAT";
  { std::ofstream(victim) << "precious"; }
  const uint8_t junk[8] = {'O', 'V', 'E', 'R', 'W', 'R', 'I', 'T'};
  // Console 7: a name outside the module's files. Console 8: an image past the end of
  // the data file. Console 9: a live station (its lock held here) with a sound image.
  std::vector<uint8_t> planted = header_of(7);
  append_file_entry(planted, {1, 64, jl::kDataFileKind, victim});
  append_image_entry(planted, 1, 0, junk, sizeof junk);
  write_journal(7, planted);
  std::vector<uint8_t> beyond = header_of(8);
  append_file_entry(beyond, {1, 64, jl::kDataFileKind, fixture.file_path(test_support::kDataFile)});
  append_image_entry(beyond, 1, 64 * 1000, junk, sizeof junk);
  write_journal(8, beyond);
  std::vector<uint8_t> live = header_of(9);
  append_file_entry(live, {1, 64, jl::kDataFileKind, fixture.file_path(test_support::kDataFile)});
  append_image_entry(live, 1, 64, junk, sizeof junk);
  write_journal(9, live);
  platform::PrivateFile holder;
  ASSERT_TRUE(holder.open(journal_of(9), false));
  ASSERT_TRUE(holder.try_own());

  ASSERT_EQ(fixture.open(), 0);
  test_support::reset_storage_state();
  std::ifstream in(victim);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "precious");
  EXPECT_TRUE(files() == before);
  EXPECT_EQ(reported().size(), 2u);
  for (const std::string& line : reported())
    EXPECT_NE(line.find("NOT taken back"), std::string::npos) << line;
  EXPECT_GT(std::filesystem::file_size(journal_of(7)), jl::kHeaderSize) << "kept for a look by hand";
  EXPECT_GT(std::filesystem::file_size(journal_of(9)), jl::kHeaderSize);
}

}  // namespace
}  // namespace storage
