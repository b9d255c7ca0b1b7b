// The DOS file services on Linux: names, handles, sharing modes, mandatory region
// locks and the folding of Linux errors.
#include "platform/dos_files.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files_fault.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

// Drives the DOS file services against real files in a temporary directory. Two stations are
// played by two handles on one file inside one process; this works because the locks belong to the
// open file description, so the handles clash as two processes would. The handle table is shared
// by the whole process, so it is reset around each test. A test usually prepares a file through
// `dir`, opens it through the services, then checks the answer, the error pair and what is left on
// the disk.
class DosFilesTest : public ::testing::Test {
 protected:
  // The reset releases handles a test left open, and their locks with them. Without it the
  // numbering test, which expects its first open to give 5, would depend on what ran before.
  void SetUp() override { dos_files_reset_for_tests(); }
  void TearDown() override { dos_files_reset_for_tests(); }

  // Holds names only, directories included. Comparing the whole set, not just looking for the
  // expected name, is what exposes a temporary file left behind.
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
      names.insert(item.path().filename().string());
    }
    return names;
  }
  // Rewinds first, so the answer does not depend on where the handle stood, and leaves the handle
  // behind the bytes read. One read of at most 256 bytes: longer content would come back cut.
  // Failures return as text, so a comparison shows which step failed.
  std::string read_all(int16_t handle) {
    char buffer[256];
    if (dos_seek(handle, 0, SeekFrom::Start) != 0) return "<seek failed>";
    int32_t got = dos_read(handle, buffer, sizeof buffer);
    return got < 0 ? "<read failed>" : std::string(buffer, static_cast<size_t>(got));
  }
  // Two handles (two stations) on a file of 40 bytes.
  std::pair<int16_t, int16_t> two_handles(const char* file) {
    dir.write(file, std::string(40, 'x'));
    const std::string name = dir / file;
    // The opens are not checked here; a failed one puts -1 in the pair, and the caller's first
    // lock on that handle fails. The braces evaluate left to right, so the first member is opened
    // first.
    return {dos_open(name.c_str(), DosShare::DenyNone), dos_open(name.c_str(), DosShare::DenyNone)};
  }
  // Call it straight after the failing call, before another one can replace the error. Both values
  // matter: a sharing violation and a lock violation both give EACCES, and only the DOS code tells
  // them apart.
  void expect_error(int run_time, int dos) {
    EXPECT_EQ(dos_errno(), run_time);
    EXPECT_EQ(dos_error_code(), dos);
  }

  test_support::TempDirectory dir;
};

TEST_F(DosFilesTest, UpperCaseNamesFindFilesStoredInAnyCase) {
  std::filesystem::create_directories(dir / "Data/sub");
  dir.write("Data/sub/zpay0113.dat", "lower");
  dir.write("Data/sub/ZpAy0114.DaT", "mixed");
  // Backslashes separate directories just as slashes do, and each directory is matched without
  // regard to case, not only the file name.
  int16_t lower = dos_open((dir / "DATA\\SUB\\ZPAY0113.DAT").c_str(), DosShare::DenyNone);
  ASSERT_GE(lower, 0);
  EXPECT_EQ(read_all(lower), "lower");
  int16_t mixed = dos_open((dir / "DATA/SUB/ZPAY0114.DAT").c_str(), DosShare::DenyNone);
  ASSERT_GE(mixed, 0);
  EXPECT_EQ(read_all(mixed), "mixed");
}

TEST_F(DosFilesTest, NewFileIsCreatedInTheCaseGivenInsideAnExistingDirectory) {
  std::filesystem::create_directories(dir / "company");
  // COMPANY resolves to the existing directory, while the last part matches nothing and so keeps
  // the case it was given.
  int16_t handle = dos_create((dir / "COMPANY/ZPAY01FR.DAT").c_str());
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "company/ZPAY01FR.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "COMPANY"));
}

TEST_F(DosFilesTest, ExactMatchWinsOverOtherCases) {
  dir.write("abc", "lower");
  dir.write("ABC", "upper");
  int16_t exact = dos_open((dir / "abc").c_str(), DosShare::DenyNone);
  EXPECT_EQ(read_all(exact), "lower");
  // No exact match: the smallest of the names that differ only in case.
  int16_t other = dos_open((dir / "Abc").c_str(), DosShare::DenyNone);
  // Both stored names match Abc when case is ignored. 'A' is 65 and 'a' is 97, so ABC sorts before
  // abc and is chosen, whatever order the directory lists them in.
  EXPECT_EQ(read_all(other), "upper");
}

TEST_F(DosFilesTest, DrivePrefixIsAnInvalidDrive) {
  EXPECT_EQ(dos_open("C:\\ZPAY\\UTMESSAG.DAT", DosShare::DenyNone), -1);
  expect_error(EXDEV, doserr::kInvalidDrive);
  EXPECT_EQ(dos_create("a:X.DAT"), -1);
  expect_error(EXDEV, doserr::kInvalidDrive);
  EXPECT_EQ(dos_delete("Z:X.DAT"), -1);
  expect_error(EXDEV, doserr::kInvalidDrive);
}

TEST_F(DosFilesTest, FilesGetHandlesFiveToNineteenAndTheSixteenthOpenFails) {
  dir.write("F", "");
  // Slots 0 to 4 are taken by the standard devices after a reset, which leaves 15 of the 20 for
  // files. Each open takes the lowest free slot.
  for (int16_t expected = 5; expected < kDosHandleCount; ++expected) {
    EXPECT_EQ(dos_open((dir / "F").c_str(), DosShare::DenyNone), expected);
  }
  EXPECT_EQ(dos_open((dir / "F").c_str(), DosShare::DenyNone), -1);
  expect_error(EMFILE, doserr::kTooManyOpenFiles);
  // Closing the auxiliary device frees handle 3 for the system's files.
  EXPECT_EQ(dos_close(kAuxHandle), 0);
  EXPECT_EQ(dos_open((dir / "F").c_str(), DosShare::DenyNone), kAuxHandle);
}

TEST_F(DosFilesTest, MissingFileAndClosedHandleFold) {
  EXPECT_EQ(dos_open((dir / "NONE.DAT").c_str(), DosShare::DenyNone), -1);
  expect_error(ENOENT, doserr::kFileNotFound);
  EXPECT_EQ(dos_close(12), -1);
  expect_error(EBADF, doserr::kInvalidHandle);
  char byte;
  EXPECT_EQ(dos_read(12, &byte, 1), -1);
  EXPECT_EQ(dos_write(-1, &byte, 1), -1);
  // One below and one past the valid numbers: the range has to be tested before the handle table
  // is indexed.
  EXPECT_EQ(dos_read(kDosHandleCount, &byte, 1), -1);
  expect_error(EBADF, doserr::kInvalidHandle);
}

TEST_F(DosFilesTest, SharingModes) {
  dir.write("S.DAT", "x");
  std::string name = dir / "S.DAT";
  int16_t shared = dos_open(name.c_str(), DosShare::DenyNone);
  ASSERT_GE(shared, 0);
  // The handle is dropped on purpose and stays open, so the exclusive open below meets two shared
  // holders. The reset further down releases both; otherwise the second half could not open the
  // file exclusively.
  EXPECT_GE(dos_open(name.c_str(), DosShare::DenyNone), 0) << "shared beside shared";
  EXPECT_EQ(dos_open(name.c_str(), DosShare::DenyAll), -1) << "exclusive beside shared";
  expect_error(EACCES, doserr::kSharingViolation);
  dos_files_reset_for_tests();

  int16_t exclusive = dos_open(name.c_str(), DosShare::DenyAll);
  ASSERT_GE(exclusive, 0);
  EXPECT_EQ(dos_open(name.c_str(), DosShare::DenyNone), -1) << "shared beside exclusive";
  EXPECT_EQ(dos_close(exclusive), 0);
  EXPECT_GE(dos_open(name.c_str(), DosShare::DenyNone), 0) << "free again once closed";
}

TEST_F(DosFilesTest, CreateTruncatesOnlyAFileNoOtherHandleHasOpen) {
  dir.write("C.DAT", "keep these bytes");
  std::string name = dir / "C.DAT";
  int16_t reader = dos_open(name.c_str(), DosShare::DenyNone);
  ASSERT_GE(reader, 0);
  // The refusal has to come before the truncation. Opening with truncation and testing the sharing
  // mode afterwards would return the same error but empty the file under its reader, which the
  // check of the content catches.
  EXPECT_EQ(dos_create(name.c_str()), -1);
  expect_error(EACCES, doserr::kSharingViolation);
  EXPECT_EQ(dir.read("C.DAT"), "keep these bytes");

  dos_close(reader);
  int16_t created = dos_create(name.c_str());
  ASSERT_GE(created, 0);
  EXPECT_EQ(dir.read("C.DAT"), "");
  // The creating handle holds the file exclusively.
  EXPECT_EQ(dos_open(name.c_str(), DosShare::DenyNone), -1);
}

TEST_F(DosFilesTest, DeleteIsRefusedWhileAnotherHandleHasTheFileOpen) {
  dir.write("D.DAT", "x");
  std::string name = dir / "D.DAT";
  int16_t handle = dos_open(name.c_str(), DosShare::DenyNone);
  // Linux itself would remove the name of an open file without complaint, so this refusal comes
  // from the services' own test for another handle.
  EXPECT_EQ(dos_delete(name.c_str()), -1);
  expect_error(EACCES, doserr::kSharingViolation);
  EXPECT_TRUE(dir.exists("D.DAT"));
  dos_close(handle);
  EXPECT_EQ(dos_delete(name.c_str()), 0);
  EXPECT_FALSE(dir.exists("D.DAT"));
  EXPECT_EQ(dos_delete(name.c_str()), -1);
  expect_error(ENOENT, doserr::kFileNotFound);
}

TEST_F(DosFilesTest, RegionLocksAreMandatoryForOtherHandles) {
  const auto [holder, other] = two_handles("R.DAT");
  ASSERT_EQ(dos_lock_region(holder, 10, 10), 0);

  // Bytes 15-24 against the held 10-19: they share 15-19, and a partial overlap is enough to
  // refuse the whole lock.
  EXPECT_EQ(dos_lock_region(other, 15, 10), -1) << "overlapping lock";
  expect_error(EACCES, doserr::kLockViolation);
  char buffer[10];
  struct Case {
    int32_t at;
    uint16_t count;
    bool refused;
  } cases[] = {{0, 10, false}, {5, 10, true}, {19, 1, true}, {20, 10, false}};
  // The lock covers bytes 10-19. The cases end just before it (0-9), run into it (5-14), touch
  // only its last byte (19) and start just after it (20-29), so an error of one at either edge
  // shows.
  for (const Case& c : cases) {
    dos_seek(other, c.at, SeekFrom::Start);
    EXPECT_EQ(dos_read(other, buffer, c.count), c.refused ? -1 : c.count) << "read at " << c.at;
    // A read that succeeded has moved the position, so the write needs its own seek to hit the
    // same bytes.
    dos_seek(other, c.at, SeekFrom::Start);
    EXPECT_EQ(dos_write(other, "wwwwwwwwww", c.count), c.refused ? -1 : c.count) << "write at " << c.at;
  }
  // The holder itself reads and writes its locked bytes.
  dos_seek(holder, 10, SeekFrom::Start);
  EXPECT_EQ(dos_read(holder, buffer, 10), 10);

  EXPECT_EQ(dos_unlock_region(holder, 10, 10), 0);
  EXPECT_EQ(dos_lock_region(other, 15, 10), 0);
  // Closing a handle drops its locks.
  dos_close(other);
  EXPECT_EQ(dos_lock_region(holder, 15, 10), 0);
}

TEST_F(DosFilesTest, ARegionNoLongerHeldIsTestedAgainBeforeEveryTransfer) {
  const auto [first, second] = two_handles("H.DAT");
  char buffer[10];
  // The first handle held 0-29 and gave back 10-19: the second handle locks 10-19,
  // and the first may no longer transfer there, though it still holds 0-9.
  ASSERT_EQ(dos_lock_region(first, 0, 30), 0);
  // The held set splits into 0-9 and 20-29. Were the handle still taken to hold 0-29, its
  // transfers at 10 and 12 would skip the lock test and reach bytes the second handle has locked.
  ASSERT_EQ(dos_unlock_region(first, 10, 10), 0);
  ASSERT_EQ(dos_lock_region(second, 10, 10), 0);
  dos_seek(first, 10, SeekFrom::Start);
  EXPECT_EQ(dos_read(first, buffer, 10), -1);
  dos_seek(first, 12, SeekFrom::Start);
  EXPECT_EQ(dos_write(first, "ww", 2), -1);
  dos_seek(first, 0, SeekFrom::Start);
  EXPECT_EQ(dos_read(first, buffer, 10), 10);
}

TEST_F(DosFilesTest, ReplacingAFileSwapsItsWholeContentInOneStep) {
  dir.write("utconfig.dat", "old content");
  // Even an exclusive holder does not stop the replacement: the rename changes which file the name
  // leads to and leaves the opened file alone.
  int16_t holder = dos_open((dir / "UTCONFIG.DAT").c_str(), DosShare::DenyAll);
  ASSERT_GE(holder, 0);
  const std::string fresh = "new, longer content";
  EXPECT_EQ(dos_replace_file((dir / "UTCONFIG.DAT").c_str(), reinterpret_cast<const uint8_t*>(fresh.data()),
                             fresh.size()),
            0);
  EXPECT_EQ(read_all(holder), "old content") << "the handle keeps the file it opened";
  EXPECT_EQ(dir.read("utconfig.dat"), fresh) << "the file of that name, in its own case, is the new one";
  EXPECT_EQ(listing(), (std::set<std::string>{"utconfig.dat"})) << "no temporary file is left";
}

// A disk that fills up in the middle of the new content, a sync or a rename that
// fails: the file keeps its old content, and no temporary file is left beside it.
TEST_F(DosFilesTest, AFullDiskDuringAReplacementLeavesTheFileAsItWas) {
  dir.write("UTCONFIG.DAT", "old content");
  const std::string fresh(100, 'n');
  const auto* bytes = reinterpret_cast<const uint8_t*>(fresh.data());
  const std::pair<HostCall, int> faults_met[] = {{HostCall::kWrite, ENOSPC},
                                                 {HostCall::kWrite, kShortWrite},
                                                 {HostCall::kSync, EIO},
                                                 {HostCall::kRename, EIO}};
  for (const auto& [kind, error] : faults_met) {
    SCOPED_TRACE(std::string(host_call_name(kind)) + " " + std::to_string(error));
    // Made anew for each case, so a fault and its count do not carry over into the next.
    ScopedHostFileFaults faults;
    faults.fail_kind(kind, error);
    EXPECT_EQ(dos_replace_file((dir / "UTCONFIG.DAT").c_str(), bytes, fresh.size()), -1);
    // With kShortWrite the first write takes 50 of the 100 bytes, and the loop tries again with
    // the other 50, which fails with ENOSPC: two faults. The other kinds fail once and end the
    // replacement.
    EXPECT_EQ(faults.failed(), error == kShortWrite ? 2 : 1) << "half the bytes went, then the disk was full";
    EXPECT_EQ(dos_errno(), error == ENOSPC || error == kShortWrite ? ENOSPC : EIO);
    EXPECT_EQ(dir.read("UTCONFIG.DAT"), "old content");
    EXPECT_EQ(listing(), (std::set<std::string>{"UTCONFIG.DAT"}));
  }
}

TEST_F(DosFilesTest, AFailedReplacementLeavesTheFileAndNoTemporaryFile) {
  std::filesystem::create_directories(dir / "UTCONFIG.DAT");  // a directory: the rename fails
  const uint8_t byte = 'x';
  EXPECT_EQ(dos_replace_file((dir / "UTCONFIG.DAT").c_str(), &byte, 1), -1);
  EXPECT_EQ(dos_errno(), EACCES) << "EISDIR folds into EACCES";
  EXPECT_EQ(listing(), (std::set<std::string>{"UTCONFIG.DAT"}));
  // Here the temporary file cannot even be created, since its directory does not exist, so the
  // error is that of the open and not of the rename.
  EXPECT_EQ(dos_replace_file((dir / "MISSING/UTCONFIG.DAT").c_str(), &byte, 1), -1);
  EXPECT_EQ(dos_errno(), ENOENT);
}

TEST_F(DosFilesTest, PartialUnlocksReleaseExactlyTheBytesTheyName) {
  const auto [holder, other] = two_handles("U.DAT");
  ASSERT_EQ(dos_lock_region(holder, 0, 30), 0);
  ASSERT_EQ(dos_unlock_region(holder, 10, 10), 0);
  // This range is the tail left by the split of 0-29. If the record of held ranges lost that tail,
  // the unlock would be taken for bytes not held, and the kernel would keep them locked.
  ASSERT_EQ(dos_unlock_region(holder, 20, 10), 0);
  EXPECT_EQ(dos_lock_region(other, 20, 10), 0) << "the last third was released";
  EXPECT_EQ(dos_lock_region(other, 10, 10), 0) << "the middle third was released";
  EXPECT_EQ(dos_lock_region(other, 0, 10), -1) << "the first third is still held";
}

TEST_F(DosFilesTest, AnUnlockOfBytesTheHandleDoesNotHoldAsksNothingOfTheKernel) {
  dir.write("K.DAT", std::string(40, 'k'));
  int16_t handle = dos_open((dir / "K.DAT").c_str(), DosShare::DenyNone);
  ASSERT_EQ(dos_lock_region(handle, 0, 10), 0);
  const uint64_t before = dos_file_calls().locks;
  // Succeeds although nothing is held at 20-29; only the kernel call is saved.
  EXPECT_EQ(dos_unlock_region(handle, 20, 10), 0);
  EXPECT_EQ(dos_file_calls().locks, before);
  // Bytes 5-14 are only partly held, yet one held byte is enough to need the call. It releases 5-9
  // and leaves 0-4, which is why the next unlock of 0-9 must also reach the kernel.
  EXPECT_EQ(dos_unlock_region(handle, 5, 10), 0);
  EXPECT_EQ(dos_file_calls().locks, before + 1);
  EXPECT_EQ(dos_unlock_region(handle, 0, 10), 0);
  EXPECT_EQ(dos_file_calls().locks, before + 2) << "bytes 0-4 were still held";
  EXPECT_EQ(dos_unlock_region(99, 0, 10), -1) << "a bad handle is still refused";
}

// Each case: what the holder locks on a 40-byte file, the pair it releases (length 10),
// how many kernel calls that takes, and which 10-byte tenths another handle can lock
// afterwards (bit i: bytes 10i..10i+9; a dash: still held).
TEST_F(DosFilesTest, APairOfUnlocksIsOneCallOnlyWhenTheHandleHoldsNothingBetweenThem) {
  // One call can release both ranges only by unlocking the whole span from the lower start to the
  // higher end. For 0 and 30 that is 0-39, which would also free a lock at 15-19, so that case
  // takes two calls and its second tenth stays held.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> held;
    uint32_t first, second;
    uint64_t calls;
    const char* free_after;
  } cases[] = {
      {"apart, nothing between", {{0, 10}, {30, 10}}, 0, 30, 1, "1111"},
      {"apart, a lock between", {{0, 10}, {15, 5}, {30, 10}}, 0, 30, 2, "1-11"},
      {"given high first", {{0, 10}, {30, 10}}, 30, 0, 1, "1111"},
      {"adjacent", {{0, 20}}, 0, 10, 1, "1111"},
      {"only the first held", {{0, 10}}, 0, 30, 1, "1111"},
      {"neither held", {{20, 10}}, 0, 30, 0, "11-1"},
      {"a lock beyond the second stays", {{0, 10}, {20, 10}, {30, 10}}, 0, 20, 1, "111-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [holder, other] = two_handles("PAIR.DAT");
    for (const auto& [offset, length] : c.held) ASSERT_EQ(dos_lock_region(holder, offset, length), 0);
    const uint64_t before = dos_file_calls().locks;
    EXPECT_EQ(dos_unlock_region_pair(holder, c.first, c.second, 10), 0);
    // Must be read before the probing below, because the other handle's locks and unlocks go
    // through the same counter.
    EXPECT_EQ(dos_file_calls().locks - before, c.calls);
    std::string free_after;
    for (uint32_t tenth = 0; tenth < 4; ++tenth) {
      const bool taken = dos_lock_region(other, tenth * 10, 10) == 0;
      free_after += taken ? '1' : '-';
      // Given back at once, so the other handle carries no lock from one probe into the next.
      if (taken) dos_unlock_region(other, tenth * 10, 10);
    }
    EXPECT_EQ(free_after, c.free_after);
    dos_close(holder);
    dos_close(other);
  }
}

TEST_F(DosFilesTest, SeekFromTheStartTakesTheOffsetAsDosUnsignedPosition) {
  dir.write("P.DAT", "abc");
  int16_t handle = dos_open((dir / "P.DAT").c_str(), DosShare::DenyNone);
  // As an unsigned 32-bit number -2 is 4294967294, and the seek succeeds far past the three bytes
  // of the file. Reading there is the end of the file, 0 bytes, not an error. From the end the
  // offset stays signed: 3 - 1 = 2.
  EXPECT_EQ(dos_seek(handle, -2, SeekFrom::Start), 0xFFFFFFFEll);
  char byte;
  EXPECT_EQ(dos_read(handle, &byte, 1), 0);
  EXPECT_EQ(dos_seek(handle, -1, SeekFrom::End), 2);
}

// Several Linux errors share one answer: EPERM, EROFS and EISDIR become EACCES with 5, ENFILE
// becomes EMFILE, EDQUOT becomes ENOSPC. Others keep their own number but share a DOS code, as EIO
// and ENAMETOOLONG do with 31. No file is touched, so the fixture is not needed.
TEST(DosErrorFolding, LinuxErrorsFoldIntoTheRunTimeSet) {
  struct Case {
    int linux_errno, run_time, dos;
  } cases[] = {
      {ENOENT, ENOENT, 2},        {EEXIST, EEXIST, 80}, {EACCES, EACCES, 5},
      {EPERM, EACCES, 5},         {EROFS, EACCES, 5},   {EISDIR, EACCES, 5},
      {ENOTDIR, ENOTDIR, 3},      {EMFILE, EMFILE, 4},  {ENFILE, EMFILE, 4},
      {ENOSPC, ENOSPC, 39},       {EDQUOT, ENOSPC, 39}, {EXDEV, EXDEV, 17},
      {EBADF, EBADF, 6},          {EFBIG, EFBIG, 39},   {EAGAIN, EAGAIN, 33},
      {EDEADLOCK, EDEADLOCK, 36}, {EIO, EIO, 31},       {ENAMETOOLONG, ENAMETOOLONG, 31},
  };
  for (const Case& c : cases) {
    set_dos_error_from_linux(c.linux_errno);
    EXPECT_EQ(dos_errno(), c.run_time) << c.linux_errno;
    EXPECT_EQ(dos_error_code(), c.dos) << c.linux_errno;
  }
}

}  // namespace
}  // namespace platform
