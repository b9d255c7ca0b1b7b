// The record file manager over a host whose calls fail: an employee added to a data
// file with two indexes while the n-th host call of the add fails, for every call the
// add makes (its undo journal's included) and four kinds of failure (an I/O error, a
// full disk, a refused access, a short write), once into leaves with room and once
// where the add splits the full root leaf of both indexes. A failed add is rolled back
// from the journal: the three files are byte for byte as before and zpaycheck finds
// nothing. A failure shows one message, with the status the add returns; a success has
// the employee in the files, which are clean. The table of (call, error) -> outcome is
// printed for the record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/record_file_header.h"
#include "platform/console_io.h"
#include "platform/host_files_fault.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "storage/undo_journal.h"
#include "storage/undo_journal_layout.h"
#include "tests/support/host_fault_names.h"
#include "tests/support/storage_fixture.h"

namespace storage {
namespace {

using test_support::StorageFixture;

struct SavedFiles {
  std::string data, primary, secondary;
};

SavedFiles save(const StorageFixture& fixture) {
  return {fixture.read_file(test_support::kDataFile), fixture.read_file(test_support::kPrimaryIndex),
          fixture.read_file(test_support::kSecondaryIndex)};
}

void restore(const StorageFixture& fixture, const SavedFiles& files) {
  fixture.write_file(test_support::kDataFile, files.data);
  fixture.write_file(test_support::kPrimaryIndex, files.primary);
  fixture.write_file(test_support::kSecondaryIndex, files.secondary);
}

int16_t add_employee(StorageFixture& fixture, const std::string& number, const std::string& name) {
  fixture.set_employee(number, name);
  int32_t record = 0;
  return record_op(kDataRecordType, record, fixture.data, 'A');
}

// The data file's header bytes.
std::string data_header(const StorageFixture& fixture) {
  return fixture.read_file(test_support::kDataFile).substr(0, files::kFileHeaderSize);
}

// The data file's records in use, as its header counts them.
int32_t records_in_use(const StorageFixture& fixture) {
  const std::string bytes = data_header(fixture);
  if (bytes.size() < files::kFileHeaderSize) return -1;
  return files::decode_file_header(reinterpret_cast<const uint8_t*>(bytes.data())).in_use;
}

// One operation while the `call`-th host call fails with `error`: its status, the kind
// of the call that failed, the messages it showed and what the storage check then
// finds. The row of the table is printed.
struct FaultedRun {
  int16_t status = 0;
  platform::HostCall kind{};
  std::vector<test_support::ShownMessage> shown;
  CheckReport report;
  int check = 0;
  std::string trace;  // for SCOPED_TRACE
};

FaultedRun run_with_fault(int call, int error, test_support::MessageRecorder& messages,
                          const std::function<int16_t()>& operation) {
  FaultedRun run;
  messages.clear();
  {
    platform::ScopedHostFileFaults faults;
    faults.fail(call, error);
    run.status = operation();
    run.kind = faults.kind_of(call);
  }
  run.shown = messages.shown();
  test_support::reset_storage_state();
  run.check = check_installation("ZPAY", "01", run.report);
  std::printf("call %2d %-9s %-11s -> status %2d%s, files %s\n", call, platform::host_call_name(run.kind),
              test_support::host_fault_name(error), run.status, run.shown.empty() ? "" : " shown",
              run.check == 0 ? "clean" : "NOT CLEAN");
  run.trace = std::string("call ") + std::to_string(call) + " (" + platform::host_call_name(run.kind) +
              "), " + test_support::host_fault_name(error);
  return run;
}

struct Scenario {
  const char* what;
  int employees;  // in the files before the add
};

TEST(RecordFileFaults, EveryHostCallOfAnAddFailingLeavesTheFilesAsTheyWere) {
  // Four keys fill the root leaf of an index of four keys a node: the fifth splits it
  // and grows a root, so that the index header is written too.
  for (const Scenario scenario : {Scenario{"a leaf with room", 6}, Scenario{"the root leaf splits", 4}}) {
    SCOPED_TRACE(scenario.what);
    std::printf("%s:\n", scenario.what);
    StorageFixture fixture;
    test_support::MessageRecorder messages;
    // The "Unknown Error" prompt of an error no table lists waits for a key.
    platform::ScopedFakeConsole console;
    ASSERT_EQ(fixture.open(), 0);
    for (int i = 1; i <= scenario.employees; ++i) {
      ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "NAME" + std::to_string(i)), 0);
    }
    test_support::reset_storage_state();
    const SavedFiles before = save(fixture);

    int calls = 0;
    {
      ASSERT_EQ(fixture.open(), 0);
      platform::ScopedHostFileFaults counting;
      ASSERT_EQ(add_employee(fixture, "000099", "NEWNAME"), 0);
      calls = counting.calls();
    }
    test_support::reset_storage_state();
    ASSERT_GT(calls, 3);

    for (int call = 1; call <= calls; ++call) {
      for (const int error : test_support::kHostFaults) {
        restore(fixture, before);
        ASSERT_EQ(fixture.open(), 0);
        int32_t record = 0;
        const FaultedRun run = run_with_fault(call, error, messages, [&] {
          fixture.set_employee("000099", "NEWNAME");
          return record_op(kDataRecordType, record, fixture.data, 'A');
        });
        SCOPED_TRACE(run.trace);
        const int16_t status = run.status;
        const std::vector<test_support::ShownMessage>& shown = run.shown;
        const CheckReport& report = run.report;
        const int check = run.check;
        if (status == 0) {
          EXPECT_EQ(records_in_use(fixture), scenario.employees + 1)
              << "success without the employee in the files";
          EXPECT_TRUE(shown.empty());
          EXPECT_EQ(check, 0);
          for (const std::string& line : report.lines()) ADD_FAILURE() << line;
          continue;
        }
        ASSERT_EQ(shown.size(), 1u) << "a failure shows one message";
        EXPECT_EQ(shown[0].status, status);
        // The add's change is taken back whole: all three files byte for byte as they
        // were, the claimed record free again, and nothing for the check to find.
        const SavedFiles after = save(fixture);
        EXPECT_TRUE(after.data == before.data) << "the data file changed";
        EXPECT_TRUE(after.primary == before.primary) << "the number index changed";
        EXPECT_TRUE(after.secondary == before.secondary) << "the name index changed";
        EXPECT_EQ(check, 0);
        for (const std::string& line : report.lines()) ADD_FAILURE() << line;
      }
    }
  }
}

// A delete of employee 3 whose n-th host call fails, for every call it makes (its
// journal's and its key removals included): the delete either stands whole (the files
// clean, the record free and uncounted) or is rolled back, leaving all three files
// byte for byte as they were, with one message of the status it returns.
TEST(RecordFileFaults, ADeleteThatFailsAnywhereLeavesTheFilesAsTheyWere) {
  StorageFixture fixture;
  test_support::MessageRecorder messages;
  platform::ScopedFakeConsole console;
  ASSERT_EQ(fixture.open(), 0);
  for (int i = 1; i <= 6; ++i)
    ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "N" + std::to_string(i)), 0);
  test_support::reset_storage_state();
  const SavedFiles before = save(fixture);
  auto delete_employee_3 = [&fixture] {
    int32_t record = 3;
    return record_op(kDataRecordType, record, fixture.data, 'D');
  };

  int calls = 0;
  {
    ASSERT_EQ(fixture.open(), 0);
    platform::ScopedHostFileFaults counting;
    ASSERT_EQ(delete_employee_3(), 0);
    calls = counting.calls();
  }
  test_support::reset_storage_state();

  for (int call = 1; call <= calls; ++call) {
    for (const int error : test_support::kHostFaults) {
      restore(fixture, before);
      ASSERT_EQ(fixture.open(), 0);
      const FaultedRun run = run_with_fault(call, error, messages, delete_employee_3);
      SCOPED_TRACE(run.trace);
      const int16_t status = run.status;
      const std::vector<test_support::ShownMessage>& shown = run.shown;
      for (const std::string& line : run.report.lines()) ADD_FAILURE() << line;
      if (status == 0) {
        EXPECT_EQ(records_in_use(fixture), 5);
        continue;
      }
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].status, status);
      const SavedFiles after = save(fixture);
      EXPECT_TRUE(after.data == before.data && after.primary == before.primary &&
                  after.secondary == before.secondary);
    }
  }
}

// A rollback that fails itself: the name index's node write fails, and so does every
// write after it, the rollback's own included (a disk that went away). The add reports
// the first failure only, and the journal keeps the change; once the disk is back, the
// next start of the station rolls it back, and the three files are byte for byte as
// they were.
TEST(RecordFileFaults, ARollbackThatFailsIsKeptAndTheNextStartFinishesIt) {
  StorageFixture fixture;
  test_support::MessageRecorder messages;
  ASSERT_EQ(fixture.open(), 0);
  for (int i = 1; i <= 6; ++i)
    ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "N" + std::to_string(i)), 0);
  test_support::reset_storage_state();
  const SavedFiles before = save(fixture);
  ASSERT_EQ(fixture.open(), 0);
  messages.clear();
  int16_t status = 0;
  {
    platform::ScopedHostFileFaults faults;
    // Writes of the add: journal, record, journal, number index node, journal, name
    // index node (the 6th) and every write after it.
    for (int write = 6; write <= 40; ++write) faults.fail_kind(platform::HostCall::kWrite, ENOSPC, write);
    int32_t record = 0;
    fixture.set_employee("000099", "NEWNAME");
    status = record_op(kDataRecordType, record, fixture.data, 'A');
  }
  EXPECT_EQ(status, runtime::status::kDiskFull);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].location, kIndexInsertLocation.number);
  const std::string journal = station_journal_path();
  ASSERT_FALSE(journal.empty());
  EXPECT_GT(std::filesystem::file_size(journal), journal_layout::kHeaderSize)
      << "the journal lost the change";
  // The station starts again.
  test_support::reset_storage_state();
  close_station_journal();
  ASSERT_EQ(fixture.open(), 0);
  EXPECT_EQ(std::filesystem::file_size(journal), journal_layout::kHeaderSize);
  test_support::reset_storage_state();
  const SavedFiles after = save(fixture);
  EXPECT_TRUE(after.data == before.data) << "data file";
  EXPECT_TRUE(after.primary == before.primary) << "number index";
  EXPECT_TRUE(after.secondary == before.secondary) << "name index";
  CheckReport report;
  EXPECT_EQ(check_installation("ZPAY", "01", report), 0);
  for (const std::string& line : report.lines()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace storage
