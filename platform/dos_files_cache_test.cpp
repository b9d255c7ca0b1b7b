// The block cache of exclusively held files, through the DOS file services: what a
// cached handle reads back, when its bytes reach the disk, that a shared handle never
// waits, that the sharing modes hold as before, and what a crash costs.
#include "platform/dos_files_cache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/dos_files.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

class DosFilesCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { dos_files_reset_for_tests(); }
  void TearDown() override { dos_files_reset_for_tests(); }

  int16_t open_exclusive(const std::string& file) {
    return dos_open((dir / file).c_str(), DosShare::DenyAll);
  }
  static void write_at(int16_t handle, int64_t at, const std::string& bytes) {
    ASSERT_EQ(dos_seek(handle, static_cast<int32_t>(at), SeekFrom::Start), at);
    ASSERT_EQ(dos_write(handle, bytes.data(), static_cast<uint16_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
  }
  static std::string read_at(int16_t handle, int64_t at, uint16_t count) {
    std::string bytes(count, '?');
    if (dos_seek(handle, static_cast<int32_t>(at), SeekFrom::Start) != at) return "<seek failed>";
    int32_t got = dos_read(handle, bytes.data(), count);
    if (got < 0) return "<read failed>";
    bytes.resize(static_cast<size_t>(got));
    return bytes;
  }

  test_support::TempDirectory dir;
};

TEST_F(DosFilesCacheTest, AnExclusiveHandleReadsItsWritesAndTheCloseWritesThemBack) {
  dir.write("X.DAT", "0123456789");
  int16_t handle = open_exclusive("X.DAT");
  ASSERT_GE(handle, 0);
  write_at(handle, 4, "ab");
  // Across a block boundary and past the end of the file.
  const std::string far(300, 'z');
  write_at(handle, kCacheBlockSize - 100, far);
  EXPECT_EQ(read_at(handle, 0, 10), "0123ab6789");
  EXPECT_EQ(read_at(handle, kCacheBlockSize - 100, 300), far);
  EXPECT_EQ(read_at(handle, kCacheBlockSize + 190, 50), std::string(10, 'z')) << "a read stops at the end";
  EXPECT_EQ(dos_seek(handle, 0, SeekFrom::End), kCacheBlockSize + 200) << "the end counts what waits";
  EXPECT_EQ(dir.read("X.DAT"), "0123456789") << "nothing reached the disk yet";

  EXPECT_EQ(dos_close(handle), 0);
  std::string expected = "0123ab6789" + std::string(kCacheBlockSize - 110, '\0') + far;
  EXPECT_EQ(dir.read("X.DAT"), expected) << "the gap reads as zeros, as a hole does";
}

TEST_F(DosFilesCacheTest, ASharedHandleWritesStraightThrough) {
  dir.write("S.DAT", "0123456789");
  int16_t handle = dos_open((dir / "S.DAT").c_str(), DosShare::DenyNone);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(cache_of(handle), nullptr);
  write_at(handle, 2, "xy");
  EXPECT_EQ(dir.read("S.DAT"), "01xy456789");
}

TEST_F(DosFilesCacheTest, SharingModesRefuseASecondHandleAsBefore) {
  dir.write("E.DAT", "e");
  const std::string name = dir / "E.DAT";
  int16_t handle = open_exclusive("E.DAT");
  ASSERT_GE(handle, 0);
  write_at(handle, 0, "E");
  EXPECT_EQ(dos_open(name.c_str(), DosShare::DenyNone), -1);
  EXPECT_EQ(dos_error_code(), doserr::kSharingViolation);
  EXPECT_EQ(dos_open(name.c_str(), DosShare::DenyAll), -1);
  EXPECT_EQ(dos_create(name.c_str()), -1) << "not emptied under the handle";
  EXPECT_EQ(dos_delete(name.c_str()), -1) << "not deleted under the handle";
  EXPECT_EQ(dos_close(handle), 0);
  EXPECT_EQ(dir.read("E.DAT"), "E");
}

TEST_F(DosFilesCacheTest, RegionLocksAndDeletesWriteEveryCacheBackFirst) {
  dir.write("A.DAT", "aaaa");
  dir.write("B.DAT", "bbbb");
  dir.write("GONE.DAT", "x");
  int16_t cached = open_exclusive("A.DAT");
  int16_t shared = dos_open((dir / "B.DAT").c_str(), DosShare::DenyNone);
  ASSERT_GE(cached, 0);
  ASSERT_GE(shared, 0);

  write_at(cached, 0, "A");
  ASSERT_EQ(dos_lock_region(shared, 0, 1), 0);
  EXPECT_EQ(dir.read("A.DAT"), "Aaaa") << "a lock on any handle";
  write_at(cached, 1, "A");
  ASSERT_EQ(dos_unlock_region(shared, 0, 1), 0);
  EXPECT_EQ(dir.read("A.DAT"), "AAaa") << "an unlock too";
  write_at(cached, 2, "A");
  ASSERT_EQ(dos_delete((dir / "GONE.DAT").c_str()), 0);
  EXPECT_EQ(dir.read("A.DAT"), "AAAa") << "a delete of another file";
}

TEST_F(DosFilesCacheTest, AFullCacheWritesABlockNotUsedForAWhileBack) {
  int16_t handle = dos_create((dir / "BIG.DAT").c_str());
  ASSERT_GE(handle, 0);
  // One block more than the cache holds, each block marked with its number.
  const int64_t blocks = kCacheMostBlocks + 1;
  for (int64_t b = 0; b < blocks; ++b) {
    std::string block(static_cast<size_t>(kCacheBlockSize), static_cast<char>('A' + b % 26));
    write_at(handle, b * kCacheBlockSize, block);
  }
  std::string on_disk = dir.read("BIG.DAT");
  ASSERT_EQ(on_disk.size(), static_cast<size_t>(kCacheBlockSize)) << "only block 0 had to make room";
  EXPECT_EQ(on_disk, std::string(static_cast<size_t>(kCacheBlockSize), 'A'));
  // Block 0 comes back from the disk, pushing block 1 out.
  EXPECT_EQ(read_at(handle, 0, 4), "AAAA");
  EXPECT_EQ(dir.read("BIG.DAT").size(), static_cast<size_t>(2 * kCacheBlockSize));
  EXPECT_EQ(dos_close(handle), 0);
  on_disk = dir.read("BIG.DAT");
  ASSERT_EQ(on_disk.size(), static_cast<size_t>(blocks * kCacheBlockSize));
  for (int64_t b = 0; b < blocks; ++b) {
    ASSERT_EQ(on_disk[static_cast<size_t>(b * kCacheBlockSize + kCacheBlockSize - 1)],
              static_cast<char>('A' + b % 26))
        << "block " << b;
  }
}

// Random reads and writes of a cached handle over a file larger than the cache,
// against the bytes a plain file would hold.
TEST_F(DosFilesCacheTest, RandomTransfersReadWhatAPlainFileWouldHold) {
  std::mt19937 random(11);
  const int64_t span = (kCacheMostBlocks + 300) * kCacheBlockSize;
  std::string model(4000, 'm');
  dir.write("M.DAT", model);
  int16_t handle = open_exclusive("M.DAT");
  ASSERT_GE(handle, 0);
  std::uniform_int_distribution<int64_t> position(0, span);
  std::uniform_int_distribution<int> length(1, 600);
  for (int step = 0; step < 6000; ++step) {
    const int64_t at = step % 3 == 0 ? position(random) % 8000 : position(random);
    const auto count = static_cast<uint16_t>(length(random));
    if (random() % 2 == 0) {
      std::string bytes(count, static_cast<char>('a' + step % 26));
      write_at(handle, at, bytes);
      if (model.size() < static_cast<size_t>(at + count)) model.resize(static_cast<size_t>(at + count), '\0');
      model.replace(static_cast<size_t>(at), count, bytes);
    } else {
      std::string expected =
          static_cast<size_t>(at) >= model.size() ? "" : model.substr(static_cast<size_t>(at), count);
      ASSERT_EQ(read_at(handle, at, count), expected) << "step " << step << " at " << at;
    }
  }
  ASSERT_EQ(dos_close(handle), 0);
  EXPECT_TRUE(dir.read("M.DAT") == model) << "the file after the close";
}

// A station that dies loses what it wrote since the last write-back of each file: a
// file it had closed is whole, one it had open is as the disk last saw it.
TEST_F(DosFilesCacheTest, ACrashLosesOnlyWhatWasNotYetClosed) {
  dir.write("OPEN.DAT", "before");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int16_t closed = dos_create((dir / "CLOSED.DAT").c_str());
    if (closed < 0 || dos_write(closed, "closed file", 11) != 11 || dos_close(closed) != 0) ::_exit(2);
    int16_t open = dos_open((dir / "OPEN.DAT").c_str(), DosShare::DenyAll);
    if (open < 0 || dos_write(open, "AFTER!", 6) != 6) ::_exit(3);
    ::raise(SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << status;
  EXPECT_EQ(dir.read("CLOSED.DAT"), "closed file");
  EXPECT_EQ(dir.read("OPEN.DAT"), "before");
  // The dead station's sharing lock went with it.
  int16_t again = open_exclusive("OPEN.DAT");
  EXPECT_GE(again, 0);
}

}  // namespace
}  // namespace platform
