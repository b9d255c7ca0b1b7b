// A station killed at every host call of a record add (its journal's calls included),
// then started again: whatever call it died before, the data file and both indexes are
// byte for byte as before the add or as after it, and the storage check finds nothing.
// Once where the add goes into leaves with room, once where it splits the full root
// leaf of both indexes and grows the trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/undo_journal.h"
#include "tests/support/kill_at_call.h"
#include "tests/support/storage_fixture.h"

namespace storage {
namespace {

using test_support::StorageFixture;

struct Files {
  std::string data, primary, secondary;
  bool operator==(const Files&) const = default;
};

Files files_of(const StorageFixture& fixture) {
  return {fixture.read_file(test_support::kDataFile), fixture.read_file(test_support::kPrimaryIndex),
          fixture.read_file(test_support::kSecondaryIndex)};
}

void put_files(const StorageFixture& fixture, const Files& files) {
  fixture.write_file(test_support::kDataFile, files.data);
  fixture.write_file(test_support::kPrimaryIndex, files.primary);
  fixture.write_file(test_support::kSecondaryIndex, files.secondary);
}

// The station at rest: no handle, no journal, nothing the next start inherits.
void stop_station() {
  test_support::reset_storage_state();
  close_station_journal();
}

TEST(RecordFileKills, AStationKilledAtAnyCallOfAnAddLeavesTheFilesAsBeforeOrAfter) {
  for (const int employees : {6, 4}) {
    SCOPED_TRACE(employees == 6 ? "a leaf with room" : "the root leaf splits");
    StorageFixture fixture;
    ASSERT_EQ(fixture.open(), 0);
    for (int i = 1; i <= employees; ++i) {
      fixture.set_employee("00000" + std::to_string(i), "NAME" + std::to_string(i));
      int32_t record = 0;
      ASSERT_EQ(record_op(kDataRecordType, record, fixture.data, 'A'), 0);
    }
    stop_station();
    const Files before = files_of(fixture);
    const auto add = [&fixture] {
      fixture.set_employee("000099", "NEWNAME");
      int32_t record = 0;
      record_op(kDataRecordType, record, fixture.data, 'A');
    };
    ASSERT_EQ(fixture.open(), 0);
    const int calls = test_support::host_calls_of(add);
    stop_station();
    const Files after = files_of(fixture);
    ASSERT_FALSE(after == before);

    int killed = 0, as_before = 0, as_after = 0;
    for (int call = 1; call <= calls + 1; ++call) {
      SCOPED_TRACE("killed before call " + std::to_string(call));
      put_files(fixture, before);
      if (test_support::run_killed_at_call(
              call, [&] { fixture.open(); }, add))
        ++killed;
      // The station starts again: opening the files rolls its journal back.
      ASSERT_EQ(fixture.open(), 0);
      stop_station();
      const Files now = files_of(fixture);
      EXPECT_TRUE(now == before || now == after) << "a mixture of before and after";
      as_before += now == before;
      as_after += now == after;
      CheckReport report;
      EXPECT_EQ(check_installation("ZPAY", "01", report), 0);
      for (const std::string& line : report.lines()) ADD_FAILURE() << line;
      stop_station();
    }
    std::printf("%s: %d host calls, %d kills: %d left the files as before, %d as after\n",
                employees == 6 ? "a leaf with room" : "the root leaf splits", calls, killed, as_before,
                as_after);
    EXPECT_EQ(killed, calls) << "every call was a kill point";
    EXPECT_GT(as_before, 0);
    EXPECT_GT(as_after, 0);
  }
}

}  // namespace
}  // namespace storage
