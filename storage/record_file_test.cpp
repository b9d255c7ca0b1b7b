// Record files: add, delete, get and put with their header counts, locks and keys.
#include "storage/record_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "storage/field_access.h"
#include "files/file_service.h"
#include "storage/key_index.h"
#include "tests/support/kernel_calls.h"
#include "tests/support/storage_fixture.h"

namespace {

using files::FileHeader;
using test_support::StorageFixture;

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fixture.open(), 0); }

  FileHeader header() {
    FileHeader h;
    EXPECT_EQ(storage::header_read(h, fixture.data), 0);
    return h;
  }
  void write_header(const FileHeader& h) {
    uint8_t bytes[16];
    files::encode_file_header(h, bytes);
    ASSERT_EQ(files::fs_write(bytes, 0, sizeof bytes, fixture.data), 0);
  }
  int32_t add(const std::string& number, const std::string& name) {
    fixture.set_employee(number, name);
    int32_t record = 0;
    EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), 0);
    return record;
  }
  int32_t find_number(const std::string& number) {
    std::vector<uint8_t> key = fixture.primary_key(number, 0);
    return storage::index_find(key.data(), test_support::kNumberLength, 0, fixture.primary);
  }
  int32_t find_name(const std::string& name) {
    std::vector<uint8_t> key = fixture.secondary_key(name, 0);
    return storage::index_find(key.data(), fixture.options().name_length, 0, fixture.secondary);
  }
  // A second handle on the data file: another station.
  int16_t other_station() {
    std::string name = fixture.file_path(test_support::kDataFile);
    int16_t handle = -1;
    EXPECT_EQ(files::fs_open(name.data(), 0, &handle), 0);
    return handle;
  }
  uint16_t record_length() const { return fixture.options().record_length; }

  test_support::MessageRecorder messages;
  StorageFixture fixture;
};

TEST_F(RecordFileTest, AddToEmptyFileTakesRecordOneAndIndexesIt) {
  EXPECT_EQ(add("000100", "SMITH"), 1);
  const FileHeader h = header();
  EXPECT_EQ(h.next_free, 2);
  EXPECT_EQ(h.in_use, 1);
  EXPECT_EQ(h.highest, 1);
  EXPECT_EQ(find_number("000100"), 1);
  EXPECT_EQ(find_name("SMITH"), 1);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(RecordFileTest, DeleteOfHighestStepsDownPastFreeRecords) {
  add("000001", "A");
  add("000002", "B");
  add("000003", "C");
  int32_t record = 2;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  record = 3;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  FileHeader h = header();
  EXPECT_EQ(h.highest, 1);
  EXPECT_EQ(h.in_use, 1);
  EXPECT_EQ(h.next_free, 2);
  EXPECT_EQ(find_number("000003"), -storage::kKeyNotFound);
  EXPECT_EQ(find_name("C"), -storage::kKeyNotFound);
  record = 1;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  h = header();
  EXPECT_EQ(h.highest, 0);
  EXPECT_EQ(h.in_use, 0);
  EXPECT_EQ(h.next_free, 1);
  EXPECT_EQ(storage::record_in_use(1, fixture.data), 0);
}

// What each operation reads, writes and locks, counted by hand from its steps, on a
// file whose two indexes are one root leaf each. Data records are tested for a foreign
// lock before every transfer the handle does not hold the record for; index nodes,
// under the lock on node 0, never. Each operation is a change: before its first write
// of a range, the range's image goes into the undo journal. What the operation read
// under its locks is the image (the claimed free record, the header, the record a
// delete frees, an index node); only a put reads its record once more for it. The
// journal's own calls are not the file service's and are not counted here. Record 0 of
// the data file and node 0 of each index it changes stay locked until the change ends.
TEST_F(RecordFileTest, EachOperationMakesTheTransfersAndLocksItsStepsName) {
  add("000001", "A");
  add("000002", "B");
  using test_support::kernel_calls_of;
  using test_support::KernelCalls;
  struct Case {
    const char* what;
    std::function<void()> operation;
    KernelCalls expected;
  } cases[] = {
      // Locks: header, new record, node 0 of each index, the new record released after
      // the header write, and at the end of the change the header and both nodes 0:
      // 1 + 1 + 2 + 1 + 3. Reads: header, the new record whole (tested), each index's
      // header and root. Writes: record, each root, header.
      {"add", [&] { add("000003", "C"); }, {6, 4, 1, 8}},
      // The index: node 0 locked and unlocked, header and root read; the record, tested.
      {"find and get",
       [&] {
         int32_t record = find_number("000002");
         ASSERT_EQ(record, 2);
         ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
       },
       {3, 0, 1, 2}},
      // The record written (tested); the secondary index loses the old name and gains
      // the new one, each a header and root read and a root write; the primary is not
      // touched. The record's image; node 0 taken twice (the second take is a call
      // too) and released once, when the change ends.
      {"put of a new name",
       [&] {
         int32_t record = 1;
         ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
         ASSERT_EQ(storage::set_field(storage::kDataRecordType, test_support::kNameField, "Z", fixture.data),
                   0);
         EXPECT_EQ(kernel_calls_of([&] {
                     ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'P'), 0);
                   }),
                   (KernelCalls{5, 3, 1, 3}));
       },
       {6, 3, 2, 3}},
      // In-use test, header read, record read and freed (each tested); the record is
      // unlocked without a call (delete never locked it); header written and unlocked;
      // each index: node 0 locked, header and root read, root written; the header and
      // both nodes 0 released when the change ends.
      {"delete",
       [&] {
         int32_t record = 2;
         ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
       },
       {7, 4, 3, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(kernel_calls_of(c.operation), c.expected) << c.what;
  EXPECT_EQ(find_name("Z"), 1);
  EXPECT_EQ(find_number("000002"), -storage::kKeyNotFound);
  EXPECT_TRUE(messages.shown().empty());
}

// An add releases record 0 and the new record when it ends; a record the station
// holds between them (the employee a posting works on) stays held, and costs the
// release a second call.
TEST_F(RecordFileTest, AnAddReleasesTheHeaderAndItsRecordButNoLockOfTheStationBetween) {
  add("000001", "A");
  add("000002", "B");
  ASSERT_EQ(storage::record_lock(2, fixture.data), 0);
  const int16_t other = other_station();
  int32_t added = 0;
  // Locks: header, new record, node 0 of each index locked and unlocked, then header
  // and new record released one by one around record 2: 1 + 1 + 4 + 2.
  EXPECT_EQ(test_support::kernel_calls_of([&] { added = add("000003", "C"); }).locks, 8u);
  ASSERT_EQ(added, 3);
  EXPECT_EQ(files::fs_lock(2, record_length(), other), storage::kLocked);
  EXPECT_EQ(files::fs_lock(0, record_length(), other), 0);
  EXPECT_EQ(files::fs_lock(3, record_length(), other), 0);
  files::fs_close(other);
}

TEST_F(RecordFileTest, DeleteOfFreeRecordChangesNothing) {
  add("000001", "A");
  const std::string before = fixture.read_file(test_support::kDataFile);
  int32_t record = 5;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  EXPECT_EQ(fixture.read_file(test_support::kDataFile), before);
}

TEST_F(RecordFileTest, AddToFullFileIsRefusedEvenWithFreeRecords) {
  write_header({1, fixture.options().data_capacity, fixture.options().data_capacity, 0});
  const std::string before = fixture.read_file(test_support::kDataFile);
  fixture.set_employee("000001", "A");
  int32_t record = 0;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), storage::kFileFull);
  EXPECT_EQ(fixture.read_file(test_support::kDataFile), before);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].location, storage::kRecordErrorLocation.number);
  EXPECT_EQ(messages.shown()[0].status, storage::kFileFull);
  EXPECT_EQ(messages.shown()[0].text, "ZPAY0102.DAT");
  // Record 0 was released: another station can take it.
  const int16_t other = other_station();
  EXPECT_EQ(files::fs_lock(0, record_length(), other), 0);
}

TEST_F(RecordFileTest, FreeRecordSearchWrapsAndSkipsRecordsLockedElsewhere) {
  add("000001", "A");
  add("000002", "B");
  add("000003", "C");
  int32_t record = 1;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  record = 2;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  // The hint is past every free record below it, and record 1 is held by another
  // station: the search wraps and takes record 2.
  FileHeader h = header();
  h.next_free = fixture.options().data_capacity;
  write_header(h);
  for (int32_t r = 4; r <= fixture.options().data_capacity; ++r) {
    fixture.set_employee("9" + std::to_string(r), "FILL");
    ASSERT_EQ(files::fs_write(storage::find_field(2, 0, fixture.data).data_bytes(), r, record_length(),
                              fixture.data),
              0);
  }
  const int16_t other = other_station();
  ASSERT_EQ(files::fs_lock(1, record_length(), other), 0);
  EXPECT_EQ(add("000009", "D"), 2);
}

TEST_F(RecordFileTest, DamagedHintNeverClaimsTheHeaderAndHugeCapacityEnds) {
  FileHeader h = header();
  h.next_free = 0;
  write_header(h);
  EXPECT_EQ(add("000001", "A"), 1);
  // A capacity far beyond the records on disk, all of which are in use.
  for (int32_t r = 2; r <= fixture.options().data_capacity; ++r) add("1" + std::to_string(r), "B");
  h = header();
  h.capacity = 1000000000;
  write_header(h);
  fixture.set_employee("000002", "C");
  int32_t record = 0;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), storage::kFileFull);
}

TEST_F(RecordFileTest, CountsOfADamagedHeaderWrapAround) {
  add("000001", "A");
  FileHeader h = header();
  h.in_use = INT32_MIN;
  write_header(h);
  int32_t record = 1;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'D'), 0);
  EXPECT_EQ(header().in_use, INT32_MAX);
}

TEST_F(RecordFileTest, GetWithoutWaitingReturnsLockedQuietlyAndGetWaits) {
  add("000001", "A");
  const int16_t other = other_station();
  ASSERT_EQ(files::fs_lock(1, record_length(), other), 0);
  messages.clear();
  int32_t record = 1;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'g'), storage::kLocked);
  EXPECT_TRUE(messages.shown().empty());

  const auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    files::fs_unlock(1, record_length(), other);
  });
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
  char number[7];
  storage::get_field(storage::kDataRecordType, test_support::kNumberField, number, fixture.data);
  EXPECT_STREQ(number, "000001");
}

// A report reading the counts beside a posting station: while the other station's add
// holds record 0 the plain read fails with the lock status, the waiting read waits for
// the release and then sees the counts the add wrote.
TEST_F(RecordFileTest, HeaderReadWaitingWaitsForAnotherStationsAdd) {
  add("000001", "A");
  add("000002", "B");
  const int16_t other = other_station();
  ASSERT_EQ(files::fs_lock(0, files::kFileHeaderSize, other), 0);
  messages.clear();
  files::FileHeader seen;
  EXPECT_EQ(storage::header_read(seen, fixture.data), storage::kLocked);

  const auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    files::fs_unlock(0, files::kFileHeaderSize, other);
  });
  messages.clear();
  EXPECT_EQ(storage::header_read_waiting(seen, fixture.data), 0);
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(seen.in_use, 2);
  EXPECT_EQ(seen.highest, 2);
}

TEST_F(RecordFileTest, PutRekeysOnlyIndexesWhoseKeyFieldChanged) {
  add("000001", "ADAMS");
  int32_t record = 1;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
  ASSERT_EQ(storage::set_field(storage::kDataRecordType, test_support::kNameField, "BAKER", fixture.data), 0);
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'P'), 0);
  EXPECT_EQ(find_name("ADAMS"), -storage::kKeyNotFound);
  EXPECT_EQ(find_name("BAKER"), 1);
  EXPECT_EQ(find_number("000001"), 1);

  // Without a changed key field a put leaves the indexes alone...
  std::vector<uint8_t> key = fixture.secondary_key("BAKER", 1);
  ASSERT_EQ(storage::index_delete(key.data(), fixture.secondary), 0);
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'P'), 0);
  EXPECT_EQ(find_name("BAKER"), -storage::kKeyNotFound);
  // ...and 'p' inserts the keys all the same.
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'p'), 0);
  EXPECT_EQ(find_name("BAKER"), 1);
}

TEST_F(RecordFileTest, ReadOnlyAccessNeverRekeysOnPut) {
  add("000001", "ADAMS");
  test_support::reset_storage_state();
  ASSERT_EQ(fixture.open(1), 0);
  int32_t record = 1;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
  ASSERT_EQ(storage::set_field(storage::kDataRecordType, test_support::kNameField, "BAKER", fixture.data), 0);
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'P'), 0);
  EXPECT_EQ(find_name("ADAMS"), 1);
  EXPECT_EQ(find_name("BAKER"), -storage::kKeyNotFound);
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'p'), 0);
  EXPECT_EQ(find_name("BAKER"), 1);
}

TEST_F(RecordFileTest, RecordNumbersOfZeroOrBelowAreRefused) {
  const std::string before = fixture.read_file(test_support::kDataFile);
  for (const char op : {'G', 'g', 'P', 'p', 'D'}) {
    for (const int32_t number : {0, -1}) {
      int32_t record = number;
      EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, op),
                storage::kBadRecordNumber)
          << op;
    }
  }
  // Record 0 is the header: the control record is read there, never deleted.
  int32_t zero = 0;
  EXPECT_EQ(storage::record_op(storage::kControlRecordType, zero, fixture.data, 'D'),
            storage::kBadRecordNumber);
  EXPECT_EQ(storage::record_op(storage::kControlRecordType, zero, fixture.data, 'G'), 0);
  int32_t capacity = 0;
  storage::get_field(storage::kControlRecordType, 3, &capacity, fixture.data);
  EXPECT_EQ(capacity, fixture.options().data_capacity);
  EXPECT_EQ(fixture.read_file(test_support::kDataFile), before);
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, zero, fixture.data, 'X'), 0);
}

TEST_F(RecordFileTest, TypeNotInDictionaryIsRefusedAndReleasesTheLocks) {
  add("000001", "A");
  int32_t record = 1;
  EXPECT_EQ(storage::record_op(7, record, fixture.data, 'G'), storage::kTypeNotInDictionary);
  EXPECT_EQ(storage::record_op(7, record, fixture.data, 'P'), storage::kTypeNotInDictionary);
  EXPECT_EQ(storage::record_op(7, record, fixture.data, 'D'), storage::kNotInDictionary);
  record = 0;
  EXPECT_EQ(storage::record_op(7, record, fixture.data, 'A'), storage::kNotInDictionary);
  const int16_t other = other_station();
  EXPECT_EQ(files::fs_lock(0, record_length(), other), 0);
  EXPECT_EQ(files::fs_lock(record, record_length(), other), 0);
}

TEST_F(RecordFileTest, IndexFailureInTheMiddleOfAnAddReleasesItsLocks) {
  // The name index is damaged: the add writes the record, fails on the second index
  // and leaves no lock behind.
  std::string index = fixture.read_file(test_support::kSecondaryIndex);
  index[storage::index_layout::kDamaged] = 'Y';
  fixture.write_file(test_support::kSecondaryIndex, index);
  fixture.set_employee("000001", "A");
  int32_t record = 0;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), storage::kIndexDamaged);
  EXPECT_EQ(record, 1);
  const int16_t other = other_station();
  EXPECT_EQ(files::fs_lock(0, record_length(), other), 0);
  EXPECT_EQ(files::fs_lock(1, record_length(), other), 0);
}

TEST_F(RecordFileTest, AddToAnIndexThatIsNotOpenReportsBadHandle) {
  storage::FileListEntry list[] = {{test_support::kPrimaryIndex, 0, 0, &fixture.primary}, {0, 0, 0, nullptr}};
  ASSERT_EQ(storage::close_files(list), 0);
  fixture.set_employee("000001", "A");
  int32_t record = 0;
  EXPECT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'A'), storage::kBadHandle);
}

TEST_F(RecordFileTest, InUseTestOfRecords) {
  add("000001", "A");
  EXPECT_EQ(storage::record_in_use(1, fixture.data), storage::kRecordInUse);
  EXPECT_EQ(storage::record_in_use(2, fixture.data), 0);
  EXPECT_EQ(storage::record_in_use(fixture.options().data_capacity + 1, fixture.data),
            storage::kShortTransfer);
}

// The scan's read of a record: in use, it lands in the buffer whole; free, the buffer
// keeps the record it held; past the end, 5 without a message; locked by another
// station, it waits for the release.
TEST_F(RecordFileTest, GetInUseReadsOnlyRecordsInUse) {
  add("000001", "A");
  add("000002", "B");
  int32_t second = 2;
  ASSERT_EQ(storage::record_op(storage::kDataRecordType, second, fixture.data, 'D'), 0);
  messages.clear();
  char number[7];
  const auto number_in_buffer = [&] {
    storage::get_field(storage::kDataRecordType, test_support::kNumberField, number, fixture.data);
    return std::string(number);
  };
  fixture.set_employee("999999", "Z");
  EXPECT_EQ(storage::record_get_in_use(storage::kDataRecordType, 1, fixture.data), storage::kRecordInUse);
  EXPECT_EQ(number_in_buffer(), "000001");
  EXPECT_EQ(storage::record_get_in_use(storage::kDataRecordType, 2, fixture.data), 0);
  EXPECT_EQ(number_in_buffer(), "000001");
  EXPECT_EQ(
      storage::record_get_in_use(storage::kDataRecordType, fixture.options().data_capacity + 1, fixture.data),
      storage::kShortTransfer);
  EXPECT_EQ(number_in_buffer(), "000001");
  EXPECT_TRUE(messages.shown().empty());

  const int16_t other = other_station();
  ASSERT_EQ(files::fs_lock(1, record_length(), other), 0);
  fixture.set_employee("999999", "Z");
  const auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    files::fs_unlock(1, record_length(), other);
  });
  EXPECT_EQ(storage::record_get_in_use(storage::kDataRecordType, 1, fixture.data), storage::kRecordInUse);
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
  EXPECT_EQ(number_in_buffer(), "000001");
}

}  // namespace
