// Which station holds a record: a record held with hold_record through one handle is
// found with the holder's console through another handle (another station), for the
// lowest and highest consoles; release_record takes the lock and the mark away
// together, so the next refused station names no stale console; a record held by a
// bare record lock has no console, and a hold refused by it takes no mark.
#include "storage/record_holder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/file_service.h"
#include "files/host_checks.h"
#include "storage/record_file.h"
#include "tests/support/storage_fixture.h"

namespace storage {
namespace {

using test_support::StorageFixture;

// This process as the station of `console` (TERMNO, read again by the host checks).
void be_console(int console) {
  ::setenv("TERMNO", std::to_string(console).c_str(), 1);
  files::host_checks_reset_for_tests();
}

// This station on `console` with the fixture's files open, and another station's
// handle on the data file.
struct Stations {
  explicit Stations(int console) {
    be_console(console);
    opened = fixture.open() == 0 && files::fs_open(path.data(), 0, &other) == 0;
  }
  ~Stations() {
    test_support::reset_storage_state();
    ::unsetenv("TERMNO");
    files::host_checks_reset_for_tests();
  }
  StorageFixture fixture;
  std::string path = fixture.file_path(test_support::kDataFile);
  int16_t other = -1;
  bool opened = false;
};

TEST(RecordHolder, AnotherHandleFindsTheHoldersConsoleUntilItReleases) {
  struct Case {
    int console;
    int32_t record;
  };
  for (const Case c : {Case{0, 1}, Case{31, 1}, Case{7, 40}}) {
    SCOPED_TRACE("console " + std::to_string(c.console) + ", record " + std::to_string(c.record));
    Stations s(c.console);
    ASSERT_TRUE(s.opened);
    const uint16_t length = s.fixture.options().record_length;
    ASSERT_EQ(hold_record(c.record, s.fixture.data), 0);
    EXPECT_EQ(files::fs_lock(c.record, length, s.other), kLocked) << "the record itself is locked";
    EXPECT_EQ(record_holder(c.record, s.other), c.console);
    EXPECT_EQ(record_holder(c.record + (c.record == 1 ? 1 : -1), s.other), -1) << "a neighbour is nobody's";
    EXPECT_EQ(release_record(c.record, s.fixture.data), 0);
    EXPECT_EQ(record_holder(c.record, s.other), -1) << "the mark went with the lock";
    EXPECT_EQ(files::fs_lock(c.record, length, s.other), 0);
  }
}

TEST(RecordHolder, ABareLockOrARefusedHoldNamesNoConsole) {
  Stations s(4);
  ASSERT_TRUE(s.opened);
  // The other station holds record 2 with a bare lock (a program that does not mark).
  ASSERT_EQ(files::fs_lock(2, s.fixture.options().record_length, s.other), 0);
  EXPECT_EQ(record_holder(2, s.fixture.data), -1);
  EXPECT_EQ(hold_record(2, s.fixture.data), kLocked);
  EXPECT_EQ(record_holder(2, s.other), -1) << "the refused hold took no mark";
}

}  // namespace
}  // namespace storage
