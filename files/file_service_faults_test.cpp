// The file service over a host whose calls fail: each service with the host call
// beneath it failing as a disk, a file system or a server can (an I/O error, a full
// disk, a refused access, a short write) gives the status of the service's row of the
// error tables, or the "Unknown Error" prompt and 11 for an error no row lists; never
// success. The files keep what they held before the failed call.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/file_service.h"
#include "platform/host_files_fault.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/file_service_fixture.h"

namespace files {
namespace {

using platform::HostCall;

// The Unknown Error prompt is the dialogs', connected as at the executable start.
class FileServiceFaultsTest : public test_support::FileServiceFixture {
 protected:
  test_support::ScopedMessageDisplay message_display;
};

struct FaultCase {
  const char* what;
  int16_t code;
  HostCall failing;
  int error;
  int16_t status;
};

// Statuses from the first table of run-time error numbers, 11 after the prompt for
// EIO, which no row lists; 5 for a write that stops half way.
const FaultCase kCases[] = {
    {"open, not found", FS_OPEN, HostCall::kOpen, ENOENT, 1},
    {"open, refused", FS_OPEN, HostCall::kOpen, EACCES, 7},
    {"open, disk full", FS_OPEN, HostCall::kOpen, ENOSPC, 4},
    {"open, I/O error", FS_OPEN, HostCall::kOpen, EIO, 11},
    {"open, sharing lock fails", FS_OPEN, HostCall::kLock, EIO, 7},
    {"create, disk full", FS_CREATE, HostCall::kOpen, ENOSPC, 4},
    {"create, truncate fails", FS_CREATE, HostCall::kTruncate, EIO, 11},
    {"read, I/O error", FS_READ, HostCall::kRead, EIO, 11},
    {"read, lock test fails", FS_READ, HostCall::kLockTest, EIO, 6},
    {"write, disk full", FS_WRITE, HostCall::kWrite, ENOSPC, 4},
    {"write, I/O error", FS_WRITE, HostCall::kWrite, EIO, 11},
    {"write, refused", FS_WRITE, HostCall::kWrite, EACCES, 6},
    {"write, short", FS_WRITE, HostCall::kWrite, platform::kShortWrite, 5},
    {"lock, I/O error", FS_LOCK, HostCall::kLock, EIO, 11},
    {"unlock, I/O error", FS_UNLOCK, HostCall::kUnlock, EIO, 11},
    {"close, I/O error", FS_CLOSE, HostCall::kClose, EIO, 11},
    {"delete, refused", FS_DELETE, HostCall::kDelete, EACCES, 1},
    {"delete, I/O error", FS_DELETE, HostCall::kDelete, EIO, 11},
};

TEST_F(FileServiceFaultsTest, EachServiceGivesItsStatusWhenTheHostCallBeneathFails) {
  const std::string before(64, 'k');
  const std::string record(32, 'n');
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.what);
    dir.write("DATA.DAT", before);
    auto name = name_of("DATA.DAT");
    auto fresh = name_of("FRESH.DAT");
    int16_t handle = -1;
    if (c.code != FS_OPEN && c.code != FS_CREATE && c.code != FS_DELETE) {
      ASSERT_EQ(fs_open(name.data(), 0, &handle), 0);
    }
    console.fake.output.clear();
    int16_t status = 0;
    char buffer[32];
    {
      platform::ScopedHostFileFaults faults;
      faults.fail_kind(c.failing, c.error);
      switch (c.code) {
        case FS_OPEN:
          status = fs_open(name.data(), 0, &handle);
          break;
        case FS_CREATE:
          status = fs_create(fresh.data(), 1, &handle);
          break;
        case FS_READ:
          status = fs_read(buffer, 0, sizeof buffer, handle);
          break;
        case FS_WRITE:
          status = fs_write(record.data(), 1, static_cast<uint16_t>(record.size()), handle);
          break;
        case FS_LOCK:
          status = fs_lock(1, 32, handle);
          break;
        case FS_UNLOCK:
          ASSERT_EQ(fs_lock(1, 32, handle), 0);
          status = fs_unlock(1, 32, handle);
          break;
        case FS_CLOSE:
          status = fs_close(handle);
          handle = -1;
          break;
        case FS_DELETE:
          status = fs_delete(name.data());
          break;
      }
      // A short write fails twice: half its bytes, then the write that would continue it.
      EXPECT_EQ(faults.failed(), c.error == platform::kShortWrite ? 2 : 1) << "the fault was reached";
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(console.fake.output.find("Unknown Error") != std::string::npos, c.status == 11)
        << console.fake.output;
    if (c.code == FS_OPEN || c.code == FS_CREATE) {
      EXPECT_EQ(handle, -1);
    }
    if (handle >= 0) fs_close(handle);
    const std::string after = dir.read("DATA.DAT");
    if (c.error == platform::kShortWrite) {
      // Half the record reached the file and the rest of it is as it was.
      EXPECT_EQ(after, before.substr(0, 32) + record.substr(0, 16) + before.substr(48));
    } else {
      EXPECT_EQ(after, before) << "not a byte changed";
    }
    dir.write("FRESH.DAT", "");
  }
}

TEST_F(FileServiceFaultsTest, TheUnknownErrorPromptNamesTheCodeAndTheErrorNumber) {
  dir.write("DATA.DAT", std::string(64, 'k'));
  auto name = name_of("DATA.DAT");
  int16_t handle = -1;
  ASSERT_EQ(fs_open(name.data(), 0, &handle), 0);
  platform::ScopedHostFileFaults faults;
  faults.fail_kind(HostCall::kRead, EIO);
  char buffer[16];
  EXPECT_EQ(fs_read(buffer, 1, sizeof buffer, handle), 11);
  EXPECT_NE(console.fake.output.find("Unknown Error:Function Code:4: errno:" + std::to_string(EIO) + ":"),
            std::string::npos)
      << console.fake.output;
  EXPECT_NE(console.fake.output.find("Touch RTN:"), std::string::npos);
  fs_close(handle);
}

TEST_F(FileServiceFaultsTest, AFileHeldExclusivelyReportsAFullDiskWhenItsCacheGoesBackAtTheClose) {
  dir.write("HELD.DAT", std::string(64, 'k'));
  auto name = name_of("HELD.DAT");
  int16_t handle = -1;
  ASSERT_EQ(fs_open(name.data(), 1, &handle), 0);
  platform::ScopedHostFileFaults faults;
  faults.fail_kind(HostCall::kWrite, ENOSPC);
  EXPECT_EQ(fs_write("changed", 0, 7, handle), 0) << "the bytes wait in the handle's cache";
  // The write-back's full disk is the close's: 4, the disk is full, with no prompt.
  EXPECT_EQ(fs_close(handle), 4);
  EXPECT_EQ(console.fake.output.find("Unknown Error"), std::string::npos) << console.fake.output;
  EXPECT_EQ(dir.read("HELD.DAT"), std::string(64, 'k'));
}

TEST_F(FileServiceFaultsTest, AnExclusiveOpenWhoseSizeCannotBeLearntFailsAndLeavesNothingHeld) {
  dir.write("HELD.DAT", std::string(64, 'k'));
  auto name = name_of("HELD.DAT");
  int16_t handle = -1;
  int16_t status = 0;
  {
    platform::ScopedHostFileFaults faults;
    faults.fail_kind(HostCall::kSize, EIO);
    status = fs_open(name.data(), 1, &handle);
    EXPECT_EQ(faults.failed(), 1) << "the fault was reached";
  }
  // Not a handle whose cache takes the file for empty: EIO has no row, so 11.
  EXPECT_EQ(status, 11);
  EXPECT_EQ(handle, -1);
  // Nothing of the failed open is held: the file opens exclusively again, whole.
  ASSERT_EQ(fs_open(name.data(), 1, &handle), 0);
  char buffer[64];
  EXPECT_EQ(fs_read(buffer, 0, sizeof buffer, handle), 0);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(64, 'k'));
  EXPECT_EQ(fs_close(handle), 0);
}

}  // namespace
}  // namespace files
