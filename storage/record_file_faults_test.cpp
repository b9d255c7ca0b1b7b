// The record file manager over a host whose calls fail: an employee added to a data
// file with two indexes while the n-th host call of the add fails, for every call the
// add makes and four kinds of failure (an I/O error, a full disk, a refused access, a
// short write), once into leaves with room and once where the add splits the full
// root leaf of both indexes. A failed add gives back what it did: the data file's
// header says what it said before, the record is free again, and zpaycheck reports
// nothing but an index whose own failed insert marked it damaged. A failure shows
// one message, with the status the add returns; a success has the employee in the
// files, which are clean. The table of (call, error) -> outcome is printed for the
// record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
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

// The index files the storage check found marked damaged ("ZPAY0103.DAT" ...).
std::vector<std::string> damaged_indexes(const CheckReport& report) {
  std::vector<std::string> files;
  for (const std::string& line : report.lines()) {
    const std::string file = line.substr(0, line.find(' '));
    if (line == file + " header: the index is marked damaged") files.push_back(file);
  }
  return files;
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
  run.trace = std::string("call ") + std::to_string(call) + " (" + platform::host_call_name(run.kind) + "), " +
              test_support::host_fault_name(error);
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
    const std::string header_before = data_header(fixture);

    int calls = 0;
    // The add writes the record first and the header last; the calls between them are
    // those of the index inserts.
    int record_write = 0;
    int header_write = 0;
    {
      ASSERT_EQ(fixture.open(), 0);
      platform::ScopedHostFileFaults counting;
      ASSERT_EQ(add_employee(fixture, "000099", "NEWNAME"), 0);
      calls = counting.calls();
      for (int call = 1; call <= calls; ++call) {
        if (counting.kind_of(call) != platform::HostCall::kWrite) continue;
        if (record_write == 0) record_write = call;
        header_write = call;
      }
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
          EXPECT_EQ(records_in_use(fixture), scenario.employees + 1) << "success without the employee in the files";
          EXPECT_TRUE(shown.empty());
          EXPECT_EQ(check, 0);
          for (const std::string& line : report.lines()) ADD_FAILURE() << line;
          continue;
        }
        ASSERT_EQ(shown.size(), 1u) << "a failure shows one message";
        EXPECT_EQ(shown[0].status, status);
        EXPECT_EQ(data_header(fixture), header_before) << "the data file's header changed";
        if (record > 0) {
          ASSERT_EQ(fixture.open(), 0);
          EXPECT_EQ(record_in_use(record, fixture.data), 0) << "the claimed record is not free";
          test_support::reset_storage_state();
        }
        // An index insert that failed marks its index damaged (which may then hold
        // anything); every other index is as it was, and a failure outside the inserts
        // marks none.
        const std::vector<std::string> damaged = damaged_indexes(report);
        EXPECT_LE(damaged.size(), call > record_write && call < header_write ? 1u : 0u);
        for (const std::string& line : report.lines()) {
          const std::string file = line.substr(0, line.find(' '));
          EXPECT_TRUE(!damaged.empty() && file == damaged[0]) << line;
        }
      }
    }
  }
}

// A delete of employee 3 whose n-th host call fails, for every call up to its header
// write: until the header is written the delete either stands whole (the files clean,
// the record free and uncounted) or gives back what it wrote, leaving all three files
// byte for byte as they were, with one message of the status it returns.
TEST(RecordFileFaults, ADeleteThatFailsBeforeItsHeaderIsWrittenLeavesTheFilesAsTheyWere) {
  StorageFixture fixture;
  test_support::MessageRecorder messages;
  platform::ScopedFakeConsole console;
  ASSERT_EQ(fixture.open(), 0);
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "N" + std::to_string(i)), 0);
  test_support::reset_storage_state();
  const SavedFiles before = save(fixture);
  auto delete_employee_3 = [&fixture] {
    int32_t record = 3;
    return record_op(kDataRecordType, record, fixture.data, 'D');
  };

  // The delete writes the record free, then the header.
  int header_write = 0;
  {
    ASSERT_EQ(fixture.open(), 0);
    platform::ScopedHostFileFaults counting;
    ASSERT_EQ(delete_employee_3(), 0);
    int writes = 0;
    for (int call = 1; call <= counting.calls() && header_write == 0; ++call) {
      if (counting.kind_of(call) == platform::HostCall::kWrite && ++writes == 2) header_write = call;
    }
  }
  test_support::reset_storage_state();
  ASSERT_GT(header_write, 0);

  for (int call = 1; call <= header_write; ++call) {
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
      EXPECT_TRUE(after.data == before.data && after.primary == before.primary && after.secondary == before.secondary);
    }
  }
}

// An undo that fails itself: the name index's node write fails, and so does the write
// of the number index's node that would take the key out again. The add reports the
// first failure only; the number index, whose removal failed, marks itself damaged
// (silently), and the rest of the undo still runs: the record is free, the header as
// it was.
TEST(RecordFileFaults, AnUndoStepThatFailsIsNotReportedAndTheRestIsGivenBack) {
  StorageFixture fixture;
  test_support::MessageRecorder messages;
  ASSERT_EQ(fixture.open(), 0);
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "N" + std::to_string(i)), 0);
  const std::string header_before = data_header(fixture);
  messages.clear();
  int16_t status = 0;
  int32_t record = 0;
  {
    platform::ScopedHostFileFaults faults;
    // Writes of the add: the record, a node of each index (the name index then writes its
    // damaged mark); then the undo's node write.
    faults.fail_kind(platform::HostCall::kWrite, ENOSPC, 3);
    faults.fail_kind(platform::HostCall::kWrite, EIO, 5);
    fixture.set_employee("000099", "NEWNAME");
    status = record_op(kDataRecordType, record, fixture.data, 'A');
  }
  EXPECT_EQ(status, runtime::status::kDiskFull);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].location, kIndexInsertLocation.number);
  EXPECT_EQ(messages.shown()[0].status, runtime::status::kDiskFull);
  EXPECT_EQ(data_header(fixture), header_before);
  EXPECT_EQ(record_in_use(record, fixture.data), 0);
  test_support::reset_storage_state();
  CheckReport report;
  check_installation("ZPAY", "01", report);
  EXPECT_EQ(damaged_indexes(report), (std::vector<std::string>{"ZPAY0103.DAT", "ZPAY0104.DAT"}));
}

}  // namespace
}  // namespace storage
