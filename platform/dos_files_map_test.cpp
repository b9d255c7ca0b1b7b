// Shared files mapped into memory: the same bytes, statuses, lock tests and counts of
// transfers as reads and writes give, for every transfer a station makes (within the
// file, under another handle's lock, past the end, after another handle grew the
// file); a map that fails, at the open or when the file grew, leaves the handle on its
// reads and writes; a file whose file system cannot be told is not mapped.
#include "platform/dos_files_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host_files_fault.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

class DosFilesMapTest : public ::testing::Test {
 protected:
  void SetUp() override { dos_files_reset_for_tests(); }
  void TearDown() override {
    dos_files_reset_for_tests();
    set_file_mapping(true);
  }

  // What one transfer answered: the count (or -1 and the error) and the bytes read.
  static std::string read_at(int16_t handle, int32_t offset, uint16_t count) {
    std::string bytes(count, '\0');
    const int32_t got = dos_read_at(handle, offset, bytes.data(), count);
    if (got < 0) return "failed " + std::to_string(dos_errno());
    return std::to_string(got) + ":" + bytes.substr(0, static_cast<size_t>(got));
  }
  static std::string write_at(int16_t handle, int32_t offset, const std::string& bytes) {
    const int32_t put = dos_write_at(handle, offset, bytes.data(), static_cast<uint16_t>(bytes.size()));
    return put < 0 ? "failed " + std::to_string(dos_errno()) : std::to_string(put);
  }

  // Two stations' handles on a file of three pages of 'x', and what each step of
  // their work answers, with the kernel calls it took.
  std::vector<std::string> two_stations_work(const std::string& file) {
    dir.write(file, std::string(3 * 4096, 'x'));
    const std::string name = dir / file;
    const int16_t a = dos_open(name.c_str(), DosShare::DenyNone);
    const int16_t b = dos_open(name.c_str(), DosShare::DenyNone);
    const DosFileCalls before = dos_file_calls();
    std::vector<std::string> log;
    log.push_back(write_at(a, 100, "hello"));
    log.push_back(read_at(b, 98, 9));
    log.push_back(std::to_string(dos_lock_region(b, 200, 10)));
    log.push_back(read_at(a, 205, 4));  // locked by the other station
    log.push_back(write_at(a, 195, "abcdefgh"));
    log.push_back(read_at(b, 205, 4));             // its own lock
    log.push_back(write_at(b, 3 * 4096, "tail"));  // the file grows
    log.push_back(read_at(a, 3 * 4096 - 2, 6));    // past what a mapped
    log.push_back(read_at(a, 3 * 4096 + 2, 8));    // short at the end
    log.push_back(read_at(a, 20000, 8));           // nothing past the end
    log.push_back(write_at(a, 3 * 4096 + 4, "more"));
    log.push_back(read_at(b, 3 * 4096, 8));
    const DosFileCalls after = dos_file_calls();
    log.push_back("reads " + std::to_string(after.reads - before.reads) + ", writes " +
                  std::to_string(after.writes - before.writes) + ", lock tests " +
                  std::to_string(after.lock_tests - before.lock_tests) + ", locks " +
                  std::to_string(after.locks - before.locks));
    dos_close(a);
    dos_close(b);
    return log;
  }

  test_support::TempDirectory dir;
};

TEST_F(DosFilesMapTest, MappedAndUnmappedTransfersAnswerAlike) {
  const std::vector<std::string> expected = {
      "5", "9:xxhelloxx", "0", "failed 13", "failed 13", "4:xxxx", "4", "6:xxtail", "2:il", "0:", "4",
      "8:tailmore",
      // Every transfer that went ahead is one read or one write, and the short read at
      // the end one more read that finds nothing; every transfer but b's inside its own
      // lock first tests for another handle's lock.
      "reads 7, writes 3, lock tests 10, locks 1"};
  set_file_mapping(false);
  EXPECT_EQ(two_stations_work("UNMAPPED.DAT"), expected);
  set_file_mapping(true);
  EXPECT_EQ(two_stations_work("MAPPED.DAT"), expected);
  EXPECT_EQ(dir.read("MAPPED.DAT"), dir.read("UNMAPPED.DAT"));
}

TEST_F(DosFilesMapTest, OnlyASharedHandleWithTheSettingOnMapsItsFile) {
  dir.write("F.DAT", std::string(4096, 'x'));
  const std::string name = dir / "F.DAT";
  const auto maps_of = [&](bool on, DosShare share) {
    set_file_mapping(on);
    ScopedHostFileFaults calls;
    const int16_t handle = dos_open(name.c_str(), share);
    read_at(handle, 10, 4);
    dos_close(handle);
    return std::count(calls.kinds().begin(), calls.kinds().end(), HostCall::kMap);
  };
  EXPECT_EQ(maps_of(true, DosShare::DenyNone), 1);
  EXPECT_EQ(maps_of(false, DosShare::DenyNone), 0);
  EXPECT_EQ(maps_of(true, DosShare::DenyAll), 0);  // held alone: the block cache
}

// The map fails at the open, or when the file grew; the file's file system cannot be
// told: the transfers go on as reads and writes, with the same bytes.
TEST_F(DosFilesMapTest, AHandleWhoseMapFailsKeepsItsReadsAndWrites) {
  struct Case {
    const char* what;
    HostCall kind;
    int occurrence;
  };
  const Case cases[] = {{"map at the open fails", HostCall::kMap, 1},
                        {"map after the growth fails", HostCall::kMap, 2},
                        {"file system unknown", HostCall::kFileSystem, 1}};
  for (const Case& c : cases) {
    dos_files_reset_for_tests();
    dir.write("G.DAT", std::string(4096, 'x'));
    const std::string name = dir / "G.DAT";
    ScopedHostFileFaults faults;
    faults.fail_kind(c.kind, c.kind == HostCall::kMap ? ENOMEM : EIO, c.occurrence);
    const int16_t a = dos_open(name.c_str(), DosShare::DenyNone);
    const int16_t b = dos_open(name.c_str(), DosShare::DenyNone);
    ASSERT_GE(a, 0) << c.what;
    EXPECT_EQ(write_at(a, 10, "abc"), "3") << c.what;
    EXPECT_EQ(write_at(b, 4096, "grown"), "5") << c.what;
    EXPECT_EQ(read_at(a, 4094, 7), "7:xxgrown") << c.what;
    EXPECT_EQ(read_at(b, 9, 5), "5:xabcx") << c.what;
    EXPECT_EQ(faults.failed(), 1) << c.what;
  }
}

TEST_F(DosFilesMapTest, AFailedCopyIsAFailedTransfer) {
  dir.write("H.DAT", std::string(4096, 'x'));
  const std::string name = dir / "H.DAT";
  const int16_t handle = dos_open(name.c_str(), DosShare::DenyNone);
  ScopedHostFileFaults faults;
  faults.fail_kind(HostCall::kRead, EIO);
  faults.fail_kind(HostCall::kWrite, kShortWrite);
  EXPECT_EQ(read_at(handle, 0, 4), "failed " + std::to_string(EIO));
  // Half the bytes go, then the disk is full.
  EXPECT_EQ(write_at(handle, 0, "abcd"), "2");
  EXPECT_EQ(read_at(handle, 0, 4), "4:abxx");
}

TEST(BusErrorLine, NamesTheFile) {
  EXPECT_EQ(bus_error_line("/data/ZPAY0114.DAT"), "\r\n  FILE /data/ZPAY0114.DAT CANNOT BE READ!\r\n");
}

}  // namespace
}  // namespace platform
