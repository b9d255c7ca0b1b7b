// The numbered file service in one process: codes and their statuses, create and
// open modes, transfers, record locks by host kind, the date and time.
#include "files/file_service.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file_service_status.h"
#include "files/lock_names.h"
#include "files/open_file_table.h"
#include "files/storage_messages.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/file_service_fixture.h"

namespace files {
namespace {

// Exercises the numbered service inside one process, on files in a temporary directory and with a
// faked clock, console and host kind. Where sharing or locking matters, two handles on one file
// play two stations. The failure tables are tested directly through failure_status, row by row.
// The lock table and the message settings outlive a single step, so loops over several cases put
// them back before the next one.
class FileServiceTest : public test_support::FileServiceFixture {
 protected:
  // Opens (creating when missing) a file of the directory holding `bytes`.
  int16_t open_with(const std::string& file, const std::string& bytes, int16_t mode = 0) {
    // The file is written on each call, even when another handle has it open, so tests that open
    // one file twice pass the same bytes both times.
    dir.write(file, bytes);
    auto name = name_of(file);
    int16_t handle = -1;
    // EXPECT is needed because a gtest ASSERT can't be used in a function that returns a value;
    // after a failed open the test goes on.
    EXPECT_EQ(fs_open(name.data(), mode, &handle), 0);
    return handle;
  }
  void name_slot(int16_t handle, const char* module, const char* company, uint8_t file_number) {
    OpenFileSlot* slot = open_file_slot(handle);
    // A slot is there only for an open handle. ASSERT leaves just this helper, so the calling test
    // still continues after a failure.
    ASSERT_NE(slot, nullptr);
    std::strcpy(slot->module_code, module);
    std::strcpy(slot->company_code, company);
    slot->file_number = file_number;
  }
};

TEST_F(FileServiceTest, CodesOutsideZeroToFourteenReturnMinusOneAndDoNothing) {
  dir.write("KEEP.DAT", "x");
  auto name = name_of("KEEP.DAT");
  FsArgs args;
  args.name = name.data();
  // The values next to the valid range on both sides, then 16 and the lowest 16-bit number.
  for (int16_t code : {int16_t{-1}, int16_t{15}, int16_t{16}, int16_t{-32768}}) {
    EXPECT_EQ(file_service(code, args), -1) << code;
  }
  // The arguments name a real file, so a bad code that ended up in the delete function would show
  // here.
  EXPECT_TRUE(dir.exists("KEEP.DAT"));
  EXPECT_EQ(file_service(FS_NOP, args), 0);
}

TEST_F(FileServiceTest, CreateModeZeroLeavesAnExistingFileAndModeOneTruncates) {
  dir.write("EXIST.DAT", "old bytes");
  auto name = name_of("EXIST.DAT");
  // Starts at neither a valid result nor -1, so the check below proves that a failed create sets
  // the handle.
  int16_t handle = 99;
  EXPECT_EQ(fs_create(name.data(), 0, &handle), 2);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(dir.read("EXIST.DAT"), "old bytes");

  EXPECT_EQ(fs_create(name.data(), 1, &handle), 0);
  // Handles 0 to 4 are the standard DOS ones, so a file opened beside them gets 5 or more.
  EXPECT_GE(handle, 5);
  EXPECT_EQ(dir.read("EXIST.DAT"), "");
  // Mode 1 reopens exclusively.
  int16_t second = 0;
  // The handle from the create is still open here; that is what denies even a shared open.
  EXPECT_EQ(fs_open(name.data(), 0, &second), 7);
}

TEST_F(FileServiceTest, CreateUpperCasesTheNameInPlaceAndCreatesItUpperCase) {
  std::string lower = dir.path() + "new0113.dat";
  // The service writes into the name, so it gets a writable buffer with its own terminator instead
  // of the string's c_str().
  std::vector<char> name(lower.begin(), lower.end());
  name.push_back('\0');
  int16_t handle = -1;
  ASSERT_EQ(fs_create(name.data(), 0, &handle), 0);
  std::string expected = dir.path() + "NEW0113.DAT";
  // The directory part is converted as well, since the service upper-cases the whole path and not
  // just the file name.
  for (char& c : expected) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  EXPECT_STREQ(name.data(), expected.c_str());
  EXPECT_TRUE(dir.exists("NEW0113.DAT"));
  EXPECT_FALSE(dir.exists("new0113.dat"));
  // Created shared: another handle may open it.
  int16_t other = -1;
  EXPECT_EQ(fs_open(name.data(), 0, &other), 0);
}

TEST_F(FileServiceTest, OpenModes) {
  int16_t shared = open_with("M.DAT", "0123456789");
  auto name = name_of("M.DAT");
  int16_t handle = -1;
  EXPECT_EQ(fs_open(name.data(), 1, &handle), 7) << "exclusive beside shared";
  EXPECT_EQ(handle, -1);
  // The exclusive open that follows succeeds only when no other handle has the file.
  fs_close(shared);

  // Bit 1: exclusive, and positioned at the end.
  ASSERT_EQ(fs_open(name.data(), 2, &handle), 0);
  // Record -1 writes at the current position, which mode 2 put at byte 10, so the file grows to 12
  // bytes.
  EXPECT_EQ(fs_write("ab", -1, 2, handle), 0);
  // An exclusive handle's bytes are on disk once it is closed.
  EXPECT_EQ(fs_close(handle), 0);
  EXPECT_EQ(dir.read("M.DAT"), "0123456789ab");
}

TEST_F(FileServiceTest, ReadsAndWritesAreWholeRecords) {
  int16_t handle = open_with("R.DAT", "AAAABBBBCCCC");
  // Four-byte reads never touch the fifth byte, which stays zero and ends the string for the
  // comparisons.
  char record[5] = "";
  // The record number counts in units of the length: record 1 of 4 bytes starts at byte 4. The
  // read leaves the position at 8, where the next one continues.
  EXPECT_EQ(fs_read(record, 1, 4, handle), 0);
  EXPECT_STREQ(record, "BBBB");
  EXPECT_EQ(fs_read(record, -1, 4, handle), 0) << "-1 continues at the current position";
  EXPECT_STREQ(record, "CCCC");
  EXPECT_EQ(fs_read(record, 3, 4, handle), 5) << "beyond the end";
  // Record 2 of 5 bytes starts at byte 10 and only two bytes are left. A partial record gives the
  // same status as one wholly past the end.
  EXPECT_EQ(fs_read(record, 2, 5, handle), 5) << "short";
  EXPECT_EQ(fs_write("XXXX", 0, 4, handle), 0);
  // Seek takes a byte offset, not a record number, so the two bytes written next replace bytes 10
  // and 11.
  EXPECT_EQ(fs_seek(handle, 10), 0);
  EXPECT_EQ(fs_write("ZZ", -1, 2, handle), 0);
  EXPECT_EQ(dir.read("R.DAT"), "XXXXBBBBCCZZ");
}

TEST_F(FileServiceTest, StandardHandlesAreNeverClosed) {
  for (const int16_t handle : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{4}}) {
    EXPECT_EQ(fs_close(handle), 0);
    EXPECT_GE(platform::dos_seek(handle, 0, platform::SeekFrom::Current), 0) << handle << " still open";
  }
  EXPECT_EQ(fs_close(3), 0) << "the auxiliary device is closed";
  EXPECT_EQ(fs_close(3), 12);
}

TEST_F(FileServiceTest, HostFailuresMapToStatuses) {
  // The directory itself is missing, so create fails with "not found" as well, not only open and
  // delete.
  auto missing = name_of("NOPE/NONE.DAT");
  int16_t handle = -1;
  EXPECT_EQ(fs_open(missing.data(), 0, &handle), 1);
  EXPECT_EQ(fs_create(missing.data(), 0, &handle), 1);
  EXPECT_EQ(fs_delete(missing.data()), 1);
  char drive[] = "C:\\ZPAY\\X.DAT";
  EXPECT_EQ(fs_open(drive, 0, &handle), 9);
  EXPECT_EQ(fs_create(drive, 0, &handle), 9);
  EXPECT_EQ(fs_delete(drive), 9);
  char buffer[4];
  // Handle 17 lies within the range of 20 but was never opened, so the host refuses it as a bad
  // handle.
  EXPECT_EQ(fs_read(buffer, 0, 4, 17), 12);
  EXPECT_EQ(fs_write(buffer, 0, 4, 17), 12);
  EXPECT_EQ(fs_lock(0, 4, 17), 12);
  EXPECT_EQ(fs_close(17), 12);
  EXPECT_EQ(fs_seek(17, 0), 11) << "seek has no row: 11 without a message";
  EXPECT_EQ(console.fake.output, "") << "no prompt for mapped failures";
}

TEST_F(FileServiceTest, TooManyOpenFilesIsThirteen) {
  dir.write("F.DAT", "");
  auto name = name_of("F.DAT");
  int16_t handle = -1;
  // Fifteen opens take handles 5 to 19. With the five standard handles that makes 20, and the next
  // open finds none free.
  for (int i = 5; i < 20; ++i) ASSERT_EQ(fs_open(name.data(), 0, &handle), 0);
  EXPECT_EQ(fs_open(name.data(), 0, &handle), 13);
}

TEST_F(FileServiceTest, CloseAllHandlesKeepsTheStandardOnes) {
  int16_t first = open_with("A.DAT", "a");
  int16_t second = open_with("B.DAT", "b");
  close_all_handles(20);
  char byte;
  // The bad-handle status shows that the files were closed, while the seek on handle 1 below must
  // still work.
  EXPECT_EQ(fs_read(&byte, 0, 1, first), 12);
  EXPECT_EQ(fs_read(&byte, 0, 1, second), 12);
  EXPECT_GE(platform::dos_seek(1, 0, platform::SeekFrom::Current), 0);
}

TEST(FileServiceStatus, FirstTableByErrorNumber) {
  struct Case {
    int16_t code;
    int error;
    int16_t status;
  } cases[] = {
      {0, ENOENT, 1}, {0, EEXIST, 2}, {0, EACCES, 7},  {0, ENOTDIR, 1},   {0, EMFILE, 13}, {0, ENOSPC, 4},
      {0, EXDEV, 9},  {1, ENOENT, 1}, {1, EACCES, 1},  {1, ENOTDIR, 1},   {1, EXDEV, 9},   {2, ENOENT, 1},
      {2, EEXIST, 2}, {2, EACCES, 7}, {2, EMFILE, 13}, {2, ENOSPC, 4},    {2, EBADF, 7},   {2, EXDEV, 9},
      {3, EBADF, 12}, {4, EBADF, 12}, {4, ENOSPC, 4},  {4, EACCES, 6},    {4, EAGAIN, 6},  {5, EBADF, 12},
      {5, EFBIG, 4},  {5, ENOSPC, 4}, {5, EACCES, 6},  {6, EBADF, 12},    {6, EACCES, 6},  {6, EDEADLOCK, 6},
      {6, EAGAIN, 6}, {7, EBADF, 12}, {7, EACCES, 6},  {7, EDEADLOCK, 6}, {7, EAGAIN, 6},
  };
  for (const Case& c : cases) {
    // A DOS code that some table lists, to show the error number is looked at first.
    EXPECT_EQ(failure_status(c.code, c.error, 255), c.status) << c.code << "/" << c.error;
  }
}

TEST(FileServiceStatus, SecondTableByDosCodeWhenTheErrorNumberIsNotListed) {
  constexpr int kUnlisted = 0;
  struct Case {
    int16_t code;
    int dos;
    int16_t status;
  } cases[] = {
      {0, 15, 9},   {0, 152, 9}, {0, 156, 1}, {1, 15, 9},  {1, 128, 7},  {1, 152, 9}, {1, 156, 1},
      {1, 255, 1},  {2, 5, 7},   {2, 15, 9},  {2, 128, 7}, {2, 129, 13}, {2, 142, 7}, {2, 152, 9},
      {2, 157, 13}, {2, 255, 1}, {4, 162, 6}, {5, 162, 6}, {6, 1, 0},    {6, 2, 6},   {6, 33, 6},
      {6, 128, 6},  {6, 162, 6}, {6, 253, 0}, {6, 255, 6}, {7, 1, 0},    {7, 2, 6},   {7, 33, 6},
      {7, 128, 6},  {7, 162, 6}, {7, 253, 0}, {7, 255, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_status(c.code, kUnlisted, c.dos), c.status) << c.code << "/" << c.dos;
  }
}

TEST_F(FileServiceTest, AnErrorNeitherTableListsShowsTheUnknownErrorPromptAndWaitsForAKey) {
  test_support::ScopedMessageDisplay display;
  // The key must be queued first, because the prompt waits for it inside failure_status.
  console.fake.type("x");
  EXPECT_EQ(failure_status(FS_READ, EIO, 31), 11);
  // The 4 is the code of FS_READ and the 5 is the value of EIO.
  EXPECT_NE(console.fake.output.find("Unknown Error:Function Code:4: errno:5:"), std::string::npos)
      << console.fake.output;
  EXPECT_NE(console.fake.output.find(" doserrno:31:"), std::string::npos);
  EXPECT_NE(console.fake.output.find("Touch RTN:"), std::string::npos);
  EXPECT_TRUE(console.fake.keys.empty()) << "one key was awaited";
  // The close row lists only EBADF; a code without a row gives 11 silently.
  console.fake.output.clear();
  // Neither function has a row in the first table, so both return before the report. For seek even
  // EBADF makes no difference, though other functions list it.
  EXPECT_EQ(failure_status(FS_PRINTER_OPEN, EIO, 31), 11);
  EXPECT_EQ(failure_status(FS_SEEK, EBADF, 6), 11);
  EXPECT_EQ(console.fake.output, "");
}

// A tool switches messages off, or takes them itself: the unknown error is then no
// prompt, and no key is taken; the status is the same.
TEST_F(FileServiceTest, WithMessagesOffOrTakenTheUnknownErrorWaitsForNoKey) {
  test_support::ScopedMessageDisplay display;
  struct Case {
    const char* what;
    bool off;
    files::MessageSink sink;
  } cases[] = {{"off", true, nullptr},
               {"taken", false, [](runtime::MessageLocation, int16_t, const char*) {}}};
  for (const Case& c : cases) {
    files::set_messages_off(c.off);
    files::set_message_sink(c.sink);
    console.fake.output.clear();
    console.fake.type("x");
    EXPECT_EQ(failure_status(FS_READ, EIO, 31), 11) << c.what;
    EXPECT_EQ(console.fake.output, "") << c.what;
    EXPECT_EQ(console.fake.keys.size(), 1u) << c.what << ": the key is still there";
    // The unused key is dropped so that the next case again starts with just the one it types.
    console.fake.keys.clear();
    // Both settings apply beyond this test and would silence or divert the messages of later ones.
    files::set_messages_off(false);
    files::set_message_sink(nullptr);
  }
}

TEST_F(FileServiceTest, LockNameIsModuleCompanyFileAndRecord) {
  int16_t handle = open_with("ZPAY0113.DAT", "");
  name_slot(handle, "ZPAY", "01", 13);
  // The name is the module, the company, two digits of file number and ten of record: offset 5040
  // divided by length 120 gives record 42.
  EXPECT_STREQ(make_lock_entry(handle, 42 * 120, 120).name(), "ZPAY01130000000042");
  name_slot(handle, "ZPAY", "00", 5);
  EXPECT_STREQ(make_lock_entry(handle, 0, 16).name(), "ZPAY00050000000000");
  LockEntry entry = make_lock_entry(handle, 7 * 16, 16);
  EXPECT_EQ(entry.handle(), handle);
  // The entry keeps the byte offset, 7 * 16 = 112, beside the record number in its name, since a
  // region lock needs bytes.
  EXPECT_EQ(entry.offset(), 112);
  EXPECT_EQ(entry.length(), 16);
  // A handle without an open-file slot, and a zero length, name record 0 of nothing.
  EXPECT_STREQ(make_lock_entry(0, 100, 0).name(), "000000000000");
}

TEST_F(FileServiceTest, OnPlainDosALockHeldByOneHandleGivesSixToAnother) {
  int16_t holder = open_with("L.DAT", std::string(64, ' '));
  int16_t other = open_with("L.DAT", std::string(64, ' '));
  // Locks bytes 32 to 47. Record 1 ends at byte 31, so the read of it below is not refused.
  ASSERT_EQ(fs_lock(2, 16, holder), 0);
  char buffer[16];
  EXPECT_EQ(fs_lock(2, 16, other), 6);
  EXPECT_EQ(fs_read(buffer, 2, 16, other), 6);
  EXPECT_EQ(fs_write(buffer, 2, 16, other), 6);
  EXPECT_EQ(fs_read(buffer, 1, 16, other), 0);
  EXPECT_EQ(fs_unlock(2, 16, holder), 0);
  EXPECT_EQ(fs_read(buffer, 2, 16, other), 0);
  EXPECT_EQ(lock_table_count(), 0) << "kind 5 keeps no lock names";
}

TEST_F(FileServiceTest, OnALockNameHostTwoLocksAndOneUnlockLeaveTheRecordFree) {
  use_os_kind(9);
  int16_t holder = open_with("L.DAT", std::string(64, ' '));
  int16_t other = open_with("L.DAT", std::string(64, ' '));
  name_slot(holder, "ZPAY", "01", 13);
  ASSERT_EQ(fs_lock(3, 16, holder), 0);
  // Locks are not counted: the repeat adds no second entry, and a single unlock then frees the
  // record however often it was locked.
  EXPECT_EQ(fs_lock(3, 16, holder), 0) << "what a station holds it may lock again";
  EXPECT_EQ(lock_table_count(), 1);
  EXPECT_EQ(fs_lock(3, 16, other), 6);
  EXPECT_EQ(lock_table_count(), 1) << "the failed lock left no entry";
  EXPECT_EQ(fs_unlock(3, 16, holder), 0);
  EXPECT_EQ(lock_table_count(), 0);
  EXPECT_EQ(fs_lock(3, 16, other), 0);
  EXPECT_EQ(fs_unlock(9, 16, holder), 0) << "unlocking what is not held succeeds";
  // The needless unlock also leaves the error number at 0, so nothing reads it as a failure.
  EXPECT_EQ(platform::dos_errno(), 0);
}

TEST_F(FileServiceTest, TheHundredAndFirstLockOnALockNameHostGivesSix) {
  for (int kind : {6, 7, 8, 9, 23}) {
    SCOPED_TRACE(kind);
    use_os_kind(kind);
    int16_t handle = open_with("MANY.DAT", "");
    // The file is empty, so these locks all lie beyond its end; record 100 covers bytes 1000 to
    // 1009. They fill the table completely.
    for (int32_t record = 1; record <= 100; ++record) ASSERT_EQ(fs_lock(record, 10, handle), 0) << record;
    EXPECT_EQ(fs_lock(101, 10, handle), 6);
    // The full table is signalled as EDEADLOCK, which the lock rows of the first failure table
    // turn into status 6.
    EXPECT_EQ(platform::dos_errno(), EDEADLOCK);
    EXPECT_EQ(fs_lock(50, 10, handle), 0) << "a held entry is found before the table is full";
    release_all_locks();
    EXPECT_EQ(lock_table_count(), 0);
    EXPECT_EQ(fs_lock(101, 10, handle), 0);
    // The table is shared by all handles and host kinds, so it must be empty before the next kind
    // fills it again.
    release_all_locks();
    fs_close(handle);
  }
}

// No station ever locks a node other than node 0 of an index; the other handle's lock
// on node 2 is set here only to show whether a transfer tested for one.
TEST_F(FileServiceTest, ANodeTransferSkipsTheLockTestOnlyWhileTheHandleHoldsNodeZero) {
  for (int kind : {5, 9}) {
    SCOPED_TRACE(kind);
    use_os_kind(kind);
    int16_t holder = open_with("X.DAT", std::string(64, ' '));
    int16_t other = open_with("X.DAT", std::string(64, ' '));
    name_slot(holder, "ZPAY", "01", 3);
    ASSERT_EQ(fs_lock(2, 16, other), 0);
    char buffer[16] = "node two bytes";
    EXPECT_EQ(fs_read_node(buffer, 2, 16, holder), 6) << "node 0 not held: tested";
    ASSERT_EQ(fs_lock(0, 16, holder), 0);
    EXPECT_EQ(fs_read_node(buffer, 2, 16, holder), 0);
    EXPECT_EQ(fs_write_node(buffer, 2, 16, holder), 0);
    EXPECT_EQ(fs_read(buffer, 2, 16, holder), 6) << "an ordinary transfer keeps its test";
    // Node 1 of 32 bytes covers bytes 32 to 63 and so overlaps the other handle's lock on 32 to
    // 47. The lock on node 0 was taken with length 16 and does not count for length 32.
    EXPECT_EQ(fs_read_node(buffer, 1, 32, holder), 6) << "node 0 of another node size is not held";
    ASSERT_EQ(fs_unlock(0, 16, holder), 0);
    EXPECT_EQ(fs_write_node(buffer, 2, 16, holder), 6) << "node 0 released: tested again";
    fs_close(holder);
    fs_close(other);
  }
}

// An add releases record 0 and its new record together; a record the station holds
// between them (an employee it works on) stays held, on every kind of host.
TEST_F(FileServiceTest, AnUnlockPairReleasesItsTwoRecordsAndNothingBetween) {
  for (int kind : {5, 9, 23}) {
    SCOPED_TRACE(kind);
    use_os_kind(kind);
    int16_t holder = open_with("W.DAT", std::string(64, ' '));
    int16_t other = open_with("W.DAT", std::string(64, ' '));
    // Both slots get the same values, so the two handles build the same lock name for a given
    // record.
    name_slot(holder, "ZPAY", "01", 3);
    name_slot(other, "ZPAY", "01", 3);
    // These are bytes 0 to 15, 16 to 31 and 48 to 63. Releasing the pair as one range from record
    // 0 to 3 would free record 1 too.
    for (int32_t record : {0, 1, 3}) ASSERT_EQ(fs_lock(record, 16, holder), 0);
    EXPECT_EQ(fs_unlock_pair(0, 3, 16, holder), 0);
    EXPECT_EQ(fs_lock(1, 16, other), 6) << "the record between stays held";
    EXPECT_EQ(fs_lock(0, 16, other), 0);
    EXPECT_EQ(fs_lock(3, 16, other), 0);
    ASSERT_EQ(fs_unlock_pair(0, 3, 16, other), 0);
    EXPECT_EQ(fs_lock(0, 16, holder), 0) << "the other station released both";
    EXPECT_EQ(fs_lock(3, 16, holder), 0);
    fs_close(holder);
    fs_close(other);
    // The holder still has record 1 and took 0 and 3 again; entries left in the table would carry
    // over to the next kind.
    release_all_locks();
  }
}

TEST_F(FileServiceTest, KindEightLocksOnlyInTheTable) {
  use_os_kind(8);
  int16_t first = open_with("E.DAT", std::string(32, ' '));
  int16_t second = open_with("E.DAT", std::string(32, ' '));
  EXPECT_EQ(fs_lock(1, 16, first), 0);
  // Both handles now hold bytes 16 to 31. The read below passes too, because no region lock exists
  // that could refuse it.
  EXPECT_EQ(fs_lock(1, 16, second), 0) << "no host lock behind the table";
  char buffer[16];
  EXPECT_EQ(fs_read(buffer, 1, 16, second), 0);
}

TEST_F(FileServiceTest, ReleaseAllLocksFreesTheRegionsOfEveryEntry) {
  use_os_kind(23);
  int16_t holder = open_with("G.DAT", std::string(64, ' '));
  int16_t other = open_with("G.DAT", std::string(64, ' '));
  ASSERT_EQ(fs_lock(1, 16, holder), 0);
  ASSERT_EQ(fs_lock(2, 16, holder), 0);
  release_all_locks();
  EXPECT_EQ(lock_table_count(), 0);
  // The other handle gets the records only if the host's region locks were released; emptying the
  // table alone would still give 6.
  EXPECT_EQ(fs_lock(1, 16, other), 0);
  EXPECT_EQ(fs_lock(2, 16, other), 0);
}

TEST_F(FileServiceTest, DateOfTheDayCarriesTheCenturyInItsSeparator) {
  struct Case {
    platform::LocalTime clock;
    const char* date;
    const char* time;
  } cases[] = {
      {{2026, 12, 22, 10, 30, 0}, "12.22.26", "10:30"}, {{1999, 12, 31, 23, 59, 59}, "12/31/99", "23:59"},
      {{2000, 1, 1, 0, 0, 0}, "01.01.00", "00:00"},     {{1900, 2, 28, 7, 5, 0}, "02/28/00", "07:05"},
      {{2099, 6, 9, 12, 0, 0}, "06.09.99", "12:00"},
  };
  for (const Case& c : cases) {
    dos.fake.clock = c.clock;
    char date[9];
    char time[6];
    std::memset(date, '#', sizeof date);
    EXPECT_EQ(fs_date_time(date, time), 0);
    EXPECT_STREQ(date, c.date);
    EXPECT_STREQ(time, c.time);
  }
}

TEST_F(FileServiceTest, StationIsTheConsoleNumber) {
  shell::startup_reset_for_tests();
  use_os_kind(5);
  // Marks the start-up checks as done; console_number would otherwise run them first, and they can
  // end the program.
  runtime::system_record().initialised = 1;
  set_env("TERMNO", "39");
  EXPECT_EQ(fs_station(), 7) << "TERMNO modulo 32";
  // The console number is kept once it is known, so a later test would still see 7 without this
  // reset.
  shell::startup_reset_for_tests();
}

// A shared file is read through its mapping; when it was cut shorter under the mapping
// the read cannot be served: the station ends in the fatal exit of a signal (status
// 255) after one line that names the file, never silently.
TEST_F(FileServiceTest, AFileCutShorterUnderItsMappingEndsInTheFatalExitNamingIt) {
  dir.write("CUT.DAT", std::string(3 * 4096, 'x'));
  std::string path;
  ASSERT_TRUE(platform::resolve_dos_path(name_of("CUT.DAT").data(), path));
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const pid_t station = ::fork();
  if (station == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    // A station as it starts: the signals routed to the fatal exit, then its files.
    platform::set_dos_system(nullptr);
    shell::console_init();
    const int16_t handle = open_with("CUT.DAT", std::string(3 * 4096, 'x'));
    char record[100];
    if (fs_read(record, 60, sizeof record, handle) != 0) ::_exit(1);
    std::filesystem::resize_file(path, 0);
    fs_read(record, 60, sizeof record, handle);
    ::_exit(0);  // not reached: the read's page is gone
  }
  ::close(output[1]);
  std::string shown;
  char bytes[512];
  for (ssize_t got; (got = ::read(output[0], bytes, sizeof bytes)) > 0;)
    shown.append(bytes, static_cast<size_t>(got));
  ::close(output[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(station, &status, 0), station);
  ASSERT_TRUE(WIFEXITED(status)) << shown;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_NE(shown.find("\r\n  FILE " + path + " CANNOT BE READ!\r\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace files
