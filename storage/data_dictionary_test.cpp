// Opening files through the data dictionary: slots, descriptors, buffers, and every kind
// of failure.
#include "storage/data_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/field_access.h"
#include "files/file_service.h"
#include "runtime/arena.h"
#include "storage/record_file.h"
#include "shell/dispatcher.h"
#include "tests/support/storage_fixture.h"

namespace {

using test_support::DictionaryBuilder;
using test_support::StorageFixture;

// Shared ground for the tests: `open_list` turns short pairs into the zero-terminated list that
// `open_files` reads, and `handles` receives what opening writes back through the entries'
// pointers. `messages` is constructed before `fixture` and destroyed after it.
class DataDictionaryTest : public ::testing::Test {
 protected:
  // Each pair is (file number, access), opened in mode 0, shared. At most four pairs fit, since
  // `list` needs its fifth entry for the end. A negative number asks for the failure to be
  // returned instead of leaving the program.
  int16_t open_list(std::initializer_list<std::pair<int16_t, uint8_t>> files) {
    int i = 0;
    for (const auto& [number, access] : files) {
      list[i] = {number, access, 0, &handles[i]};
      ++i;
    }
    list[i] = {0, 0, 0, nullptr};
    return storage::open_files("ZPAY", "01", list);
  }
  // The offset of a field in its record buffer.
  int offset_of(int16_t type, int16_t field, int16_t handle) {
    // Field 0 serves as the base here: the fields of each record type start at offset 0 of the
    // same buffer.
    return static_cast<int>(storage::find_field(type, field, handle).data() -
                            storage::find_field(type, 0, handle).data());
  }

  test_support::MessageRecorder messages;
  StorageFixture fixture;
  storage::FileListEntry list[5];
  // -7 is neither a valid handle nor the -1 that opening stores first, so a handle that opening
  // never touched stays recognisable.
  int16_t handles[4] = {-7, -7, -7, -7};
};

TEST_F(DataDictionaryTest, OpeningFillsTheSlotsDescriptorsAndBuffers) {
  ASSERT_EQ(fixture.open(), 0);
  const files::OpenFileSlot* slot = files::open_file_slot(fixture.data);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->record_length, 64);
  EXPECT_EQ(slot->file_number, 2);
  EXPECT_EQ(slot->access, 0);
  EXPECT_STREQ(slot->module_code, "ZPAY");
  EXPECT_STREQ(slot->company_code, "01");
  EXPECT_EQ(slot->file_kind, 'M');
  // The ten bytes not listed are zero, so the comparison also covers the five unused index
  // references.
  const uint8_t refs[14] = {3, 'P', 4, 'S'};
  EXPECT_EQ(std::memcmp(slot->index_refs, refs, sizeof refs), 0);
  EXPECT_EQ(storage::descriptors_of(fixture.data).size(), 11);

  // Each record type starts at the buffer's start; a continuation record goes on.
  EXPECT_EQ(storage::find_field(1, 1, fixture.data).data(), storage::find_field(2, 1, fixture.data).data());
  // An offset is the sum of the lengths before it. The sum restarts only at a field record whose
  // continuation byte is 0.
  EXPECT_EQ(offset_of(1, 4, fixture.data), 12);
  EXPECT_EQ(offset_of(2, test_support::kNameField, fixture.data), 6);
  EXPECT_EQ(offset_of(2, test_support::kCountField, fixture.data), 38);
  EXPECT_EQ(offset_of(2, test_support::kDateField, fixture.data), 40);
  // Key classes: 'P' keeps a saved value and flag 'P', 'S' is tracked, others are not.
  const storage::FieldDescriptor number = storage::find_field(2, test_support::kNumberField, fixture.data);
  const storage::FieldDescriptor name = storage::find_field(2, test_support::kNameField, fixture.data);
  const storage::FieldDescriptor amount = storage::find_field(2, test_support::kAmountField, fixture.data);
  EXPECT_EQ(number.flag(), 'P');
  // Saved values lie in the same block, directly behind the 64 bytes of the record.
  EXPECT_EQ(number.saved(), storage::find_field(2, 0, fixture.data).data() + 64);
  EXPECT_EQ(name.flag(), 'N');
  // Only key fields advance the saved offset, so the name's saved value follows the 6 bytes of the
  // number.
  EXPECT_EQ(name.saved(), number.saved() + 6);
  EXPECT_EQ(amount.flag(), 'X');
  EXPECT_EQ(amount.saved(), runtime::kNullFar);

  const files::OpenFileSlot* index = files::open_file_slot(fixture.secondary);
  EXPECT_EQ(index->file_kind, 'K');
  EXPECT_EQ(index->record_length, test_support::node_size_for(24, 4));
  ASSERT_EQ(storage::descriptors_of(fixture.secondary).size(), 1);
  EXPECT_EQ(storage::descriptors_of(fixture.secondary)[0].field_number(), test_support::kNameField);
  // Only kind 'M' gets a record buffer; an index file's descriptors describe its key fields but
  // point to no data.
  EXPECT_EQ(storage::descriptors_of(fixture.secondary)[0].data(), runtime::kNullFar);
}

// Access 1 sets the saved size to 0 and skips the key class check, so even 'P' and 'S' fields end
// up with flag 'X'.
TEST_F(DataDictionaryTest, ReadOnlyAccessTracksNoField) {
  ASSERT_EQ(fixture.open(1), 0);
  const storage::DescriptorList fields = storage::descriptors_of(fixture.data);
  for (int i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].flag(), 'X');
    EXPECT_EQ(fields[i].saved(), runtime::kNullFar);
  }
}

// The second entry reuses the header still in hand instead of searching again, yet builds
// descriptors and a buffer of its own, with its own access.
TEST_F(DataDictionaryTest, SameFileTwiceInARowOpensTwoHandles) {
  ASSERT_EQ(open_list({{2, 0}, {2, 1}}), 0);
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_EQ(files::open_file_slot(handles[1])->file_number, 2);
  EXPECT_EQ(files::open_file_slot(handles[1])->access, 1);
  EXPECT_EQ(storage::descriptors_of(handles[1]).size(), 11);
}

// Each search starts at the header found last, so a list must name its files in ascending order:
// after file 4, file 3 lies before the range. This failure is reported with the absolute file
// number, so a negative number does not prevent leaving.
TEST_F(DataDictionaryTest, DescendingFileNumbersFailAsNotInTheDictionaryAndLeave) {
  for (const int sign : {1, -1}) {
    messages.clear();
    EXPECT_THROW(open_list({{static_cast<int16_t>(sign * 4), 0}, {static_cast<int16_t>(sign * 3), 0}}),
                 shell::ProgramLeave);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().location, storage::kOpenFilesLocation.number);
    EXPECT_EQ(messages.shown().back().status, storage::kNotInDictionaryStatus);
    EXPECT_EQ(messages.shown().back().text, "ZPAY01FR.DAT");
    // The handle is set to -1 before its header is searched for, so it holds even though the call
    // ends in an exception.
    EXPECT_EQ(handles[1], -1);
  }
}

TEST_F(DataDictionaryTest, FailuresOfAListThatHandlesThemItself) {
  // The data file is missing: status 1 at location 102 with its name, -1.
  const std::string data = fixture.read_file(test_support::kDataFile);
  std::remove(fixture.file_path(test_support::kDataFile).c_str());
  EXPECT_EQ(open_list({{-2, 0}, {-3, 0}}), -1);
  EXPECT_EQ(handles[0], -1);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].status, 1);
  EXPECT_EQ(messages.shown()[0].text, "ZPAY0102.DAT");
  fixture.write_file(test_support::kDataFile, data);

  // A path code the path table does not have: 39 with the dictionary's name.
  DictionaryBuilder dictionary;
  // Path code 7 passes the dictionary stage and fails only when directories are resolved. The
  // lookup's -1 is then shown as status 39.
  dictionary.add_file(2, 64, 'M', 7, 1, 0, {});
  dictionary.add_fields(2, 2, false, {{1, ' ', 'T', 6}});
  dictionary.add_closing_record(1);
  fixture.write_dictionary(dictionary.bytes());
  messages.clear();
  EXPECT_EQ(open_list({{-2, 0}}), -1);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].status, storage::kNoPathStatus);
  EXPECT_EQ(messages.shown()[0].text, "ZPAY01FR.DAT");

  // No dictionary at all: the status, and no message.
  std::remove((fixture.user_directory() + "ZPAY01FR.DAT").c_str());
  messages.clear();
  // Here the caller gets the open status itself, not -1, because a negative first number returns
  // before any message is made.
  EXPECT_EQ(open_list({{-2, 0}}), 1);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DataDictionaryTest, EntryCountAboveTwentyThreeCountsAsTwentyThree) {
  std::vector<test_support::DictionaryField> fields;
  for (uint16_t n = 1; n <= 23; ++n) fields.push_back({n, ' ', 'T', 2});
  DictionaryBuilder dictionary;
  // The header announces 30 fields so that the limit on built descriptors cannot stop the loop
  // before the cap of 23 does.
  dictionary.add_file(2, 64, 'M', 1, 30, 0, {});
  dictionary.add_fields(2, 2, false, fields);
  dictionary.add_closing_record(1);
  std::string bytes = dictionary.bytes();
  // Record 1 is the file's header and record 2 its field record; the added 1 reaches the low byte
  // of the big-endian count. Uncapped, the 25th entry would start at 4 + 24 * 6 = 148, just past
  // the record.
  bytes[2 * storage::dictionary_layout::kRecordLength + storage::dictionary_layout::kEntryCount + 1] = 30;
  fixture.write_dictionary(bytes);
  ASSERT_EQ(open_list({{2, 0}}), 0);
  EXPECT_EQ(storage::descriptors_of(handles[0]).size(), 23);
}

// The first three cases fail while entries are being built: 60 + 10 exceeds 64, 6 saved bytes
// exceed 4, and a second entry exceeds a count of 1. The blocks already allocated are then
// released by `fail`.
TEST_F(DataDictionaryTest, LayoutsThatLeaveTheirBuffersAreRefused) {
  struct Case {
    const char* what;
    uint16_t record_length;
    uint16_t field_count;
    uint16_t saved_size;
    std::vector<test_support::DictionaryField> fields;
  };
  // The last three are damaged headers: they once went to the allocator and ended the
  // program with an out-of-memory message whose size was negative.
  const Case cases[] = {
      {"a field past the record", 64, 2, 0, {{1, ' ', 'T', 60}, {2, ' ', 'T', 10}}},
      {"saved values past their area", 64, 1, 4, {{1, 'S', 'T', 6}}},
      {"more entries than the header counts", 64, 1, 0, {{1, ' ', 'T', 6}, {2, ' ', 'T', 6}}},
      {"a field count of FFFFh", 64, 0xFFFF, 0, {{1, ' ', 'T', 6}}},
      {"a record buffer of 2 x FFFFh bytes", 0xFFFF, 1, 0xFFFF, {{1, 'S', 'T', 6}}},
      {"a record buffer of 40000 bytes", 40000, 1, 0, {{1, ' ', 'T', 6}}},
  };
  // The last three cases are refused before allocation, against a limit of 32767 bytes: 65536
  // descriptors of 14 bytes need 917504, two areas of 65535 need 131070, and 40000 is too large by
  // itself.
  for (const Case& c : cases) {
    DictionaryBuilder dictionary;
    dictionary.add_file(2, c.record_length, 'M', 1, c.field_count, c.saved_size, {});
    dictionary.add_fields(2, 2, false, c.fields);
    dictionary.add_closing_record(1);
    fixture.write_dictionary(dictionary.bytes());
    messages.clear();
    EXPECT_EQ(open_list({{-2, 0}}), -1) << c.what;
    ASSERT_EQ(messages.shown().size(), 1u) << c.what;
    EXPECT_EQ(messages.shown()[0].status, storage::kNotInDictionary) << c.what;
    EXPECT_EQ(messages.shown()[0].text, "ZPAY01FR.DAT") << c.what;
    test_support::reset_storage_state();
  }
}

TEST_F(DataDictionaryTest, FindOpenFileAndCloseFiles) {
  ASSERT_EQ(fixture.open(), 0);
  EXPECT_EQ(storage::find_open_file("ZPAY", "01", 3), fixture.primary);
  // Company "00" matches any company, but the module code must still agree.
  EXPECT_EQ(storage::find_open_file("ZPAY", "00", 3), fixture.primary);
  EXPECT_EQ(storage::find_open_file("ZPAY", "02", 3), -1);
  EXPECT_EQ(storage::find_open_file("ZOLN", "01", 3), -1);
  EXPECT_EQ(storage::find_open_file("ZPAY", "01", 9), -1);

  // Both pointers are taken before closing, because the reset slot no longer leads to them.
  const runtime::FarPtr descriptors = files::open_file_slot(fixture.data)->descriptors;
  const runtime::FarPtr buffer = storage::find_field(2, 0, fixture.data).data();
  // Closing uses only the file number, as the end test, and the handle. The buffer is freed
  // through the first descriptor's data pointer, which is the start of its block.
  storage::FileListEntry close_list[] = {{2, 0, 0, &fixture.data}, {0, 0, 0, nullptr}};
  EXPECT_EQ(storage::close_files(close_list), 0);
  const files::OpenFileSlot* slot = files::open_file_slot(fixture.data);
  EXPECT_EQ(slot->record_length, 255);
  // A reset slot carries 255 as its file number, so a later search for file 2 passes over it.
  EXPECT_EQ(slot->file_number, 255);
  EXPECT_EQ(slot->descriptors, runtime::kNullFar);
  EXPECT_EQ(runtime::arena_block_size(descriptors), 0);
  EXPECT_EQ(runtime::arena_block_size(buffer), 0);
  EXPECT_EQ(storage::find_open_file("ZPAY", "01", 2), -1);
  uint8_t byte;
  EXPECT_NE(files::fs_read(&byte, 0, 1, fixture.data), 0);
}

// A list opened for a while and closed again (a deduction's entries, opened for each
// line of a posting) gives back every block it took: a thousand rounds take nothing.
TEST_F(DataDictionaryTest, AListOpenedAndClosedAgainLeavesNothingInTheArena) {
  ASSERT_EQ(fixture.open(), 0);
  // Measured after the fixture's own files are open, so their blocks belong to the baseline.
  const uint32_t before = runtime::arena_bytes_in_use();
  for (int round = 0; round < 1000; ++round) {
    ASSERT_EQ(open_list({{2, 0}}), 0) << "round " << round;
    storage::close_files(list);
    // Checked in every round, so a leak shows at the first round that causes it. The balance also
    // needs opening to free its temporary per-file blocks, which `close_files` never sees.
    ASSERT_EQ(runtime::arena_bytes_in_use(), before) << "round " << round;
  }
}

}  // namespace
