// The record file manager over a host whose calls fail: an employee added to a data
// file with two indexes while the n-th host call of the add fails, for every call the
// add makes and four kinds of failure (an I/O error, a full disk, a refused access, a
// short write). Whatever fails, the add never reports success without the employee
// in the files (and then the files are clean), a failure shows a message with its
// status, and zpaycheck reports at most the record the add was in the middle of and
// the indexes it marked damaged: no other record or key is touched. The table of
// (call, error) -> outcome is printed for the record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/record_file_header.h"
#include "platform/console_io.h"
#include "platform/host_files_fault.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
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

// The data file's records in use, as its header counts them.
int32_t records_in_use(const StorageFixture& fixture) {
  const std::string bytes = fixture.read_file(test_support::kDataFile);
  if (bytes.size() < files::kFileHeaderSize) return -1;
  return files::decode_file_header(reinterpret_cast<const uint8_t*>(bytes.data())).in_use;
}

// A problem zpaycheck may report after a failed add: the record being added (number
// 7), its keys, the data file's counts that do not yet include it, or anything of an
// index marked damaged, which refuses every use until it is rebuilt. Anything else is
// damage to what the add had no business touching.
bool about_the_added_record(const std::string& line, const std::vector<std::string>& all_lines) {
  const std::string file = line.substr(0, line.find(' '));
  for (const std::string& other : all_lines) {
    if (other == file + " header: the index is marked damaged") return true;
  }
  return line.find("record 7:") != std::string::npos || line.find("ZPAY0102.DAT header: records in use 6") == 0 ||
         line.find("ZPAY0102.DAT header: highest record in use 6") == 0;
}

const char* error_name(int error) {
  switch (error) {
    case EIO: return "EIO";
    case ENOSPC: return "ENOSPC";
    case EACCES: return "EACCES";
    case platform::kShortWrite: return "short write";
  }
  return "?";
}

TEST(RecordFileFaults, EveryHostCallOfAnAddFailingLeavesTheFilesConsistent) {
  StorageFixture fixture;
  test_support::MessageRecorder messages;
  // The "Unknown Error" prompt of an error no table lists waits for a key.
  platform::ScopedFakeConsole console;
  ASSERT_EQ(fixture.open(), 0);
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(add_employee(fixture, "00000" + std::to_string(i), "NAME" + std::to_string(i)), 0);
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
    for (const int error : {EIO, ENOSPC, EACCES, platform::kShortWrite}) {
      restore(fixture, before);
      ASSERT_EQ(fixture.open(), 0);
      messages.clear();
      int16_t status = 0;
      platform::HostCall kind;
      {
        platform::ScopedHostFileFaults faults;
        faults.fail(call, error);
        status = add_employee(fixture, "000099", "NEWNAME");
        kind = faults.kind_of(call);
      }
      const bool shown = !messages.shown().empty();
      test_support::reset_storage_state();
      const int32_t in_use = records_in_use(fixture);
      CheckReport report;
      const int check = check_installation("ZPAY", "01", report);
      std::printf("call %2d %-9s %-11s -> status %2d%s, files %s\n", call, platform::host_call_name(kind),
                  error_name(error), status, shown ? " shown" : "", check == 0 ? "clean" : "NOT CLEAN");
      SCOPED_TRACE(std::string("call ") + std::to_string(call) + " (" + platform::host_call_name(kind) + "), " +
                   error_name(error));
      if (status == 0) {
        EXPECT_EQ(in_use, 7) << "success without the employee in the files";
        EXPECT_EQ(check, 0);
        for (const std::string& line : report.lines()) ADD_FAILURE() << line;
      } else {
        EXPECT_TRUE(shown) << "a failure with no message";
        for (const std::string& line : report.lines()) {
          EXPECT_TRUE(about_the_added_record(line, report.lines())) << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace storage
