// The sort over a host whose calls fail: an audit work file of 40 keys behind its
// header sorted by SORT00 while the n-th host call of the run fails, for every call
// the run makes and four kinds of failure (an I/O error, a full disk, a refused
// access, a short write). Whatever fails, the run goes on to the next program only
// with the keys sorted, a failure shows its line with the status and starts no
// program, the data file holds its records as before or sorted (never some twice and
// others lost), no temporary file stays behind but one whose delete failed (and said
// so), and the company's files are untouched. The table of (call, kind, error) ->
// outcome is printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/field_hooks.h"
#include "platform/host_files_fault.h"
#include "runtime/arena.h"
#include "sort/sort_program_fixture.h"
#include "storage/storage_check.h"
#include "tests/support/host_fault_names.h"
#include "tests/support/small_disk.h"

namespace sort {
namespace {

// A line of the sort that tells of a failure, with its status, or a numbered message
// of location 80 (the work directory).
bool failure_shown(const std::string& output) {
  for (const char* mark : {"sts=", "Write fail ", "status = ", ":80/"}) {
    if (output.find(mark) != std::string::npos) return true;
  }
  return false;
}

class SortFaultsTest : public SortProgramTest {
 protected:
  // What the data file holds after a run.
  std::string data_state(const std::string& before, const std::string& sorted) const {
    if (!dir.exists("inst/WORK/" + std::string(kDataName))) return "deleted";
    const std::string now = read_data();
    return now == sorted ? "sorted" : now == before ? "as before" : "MIXED";
  }
  // The bytes of every company data file: a sort touches only the work directory.
  std::map<std::string, std::string> company_bytes() const {
    std::map<std::string, std::string> bytes;
    for (const auto& entry : std::filesystem::directory_iterator(root() + "DATA")) {
      bytes[entry.path().filename().string()] = dir.read("inst/DATA/" + entry.path().filename().string());
    }
    return bytes;
  }
  std::string station_files_left() const {
    std::string left;
    for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
      if (dir.exists("inst/WORK/" + std::string(name))) left += std::string(left.empty() ? "" : " ") + name;
    }
    return left;
  }
};

struct Shape {
  const char* what;
  int32_t records;
  uint16_t record_length;
  uint16_t key_length;
  int16_t key_offset;
  uint16_t block;  // 0: the host's
};

TEST_F(SortFaultsTest, EveryHostCallOfASortJobFailingLeavesTheDataFileSortedOrAsBefore) {
  // The audits' job (whole records, one run, written straight back), and the two
  // other ways into the data file: the last merge level of whole records in a small
  // block, and the copy back of phase 6 for keys inside longer records.
  const Shape shapes[] = {
      {"40 audit keys", 40, 34, 34, 0, 0},
      {"whole records merged into the data file", 30, 8, 8, 0, 104},
      {"keys inside records copied back", 30, 12, 4, 2, 104},
  };
  platform::HostCall kind = platform::HostCall::kOpen;
  const std::map<std::string, std::string> company = company_bytes();
  for (const Shape& shape : shapes) {
    set_sort_block_size_for_tests(shape.block);
    std::vector<std::string> records =
        random_records(static_cast<size_t>(shape.records), shape.record_length, 9);
    const std::string header(shape.record_length, 'H');
    const std::string before = header + joined(records);
    std::stable_sort(records.begin(), records.end(), [&shape](const std::string& a, const std::string& b) {
      return a.compare(static_cast<size_t>(shape.key_offset), shape.key_length, b,
                       static_cast<size_t>(shape.key_offset), shape.key_length) < 0;
    });
    const std::string sorted = header + joined(records);
    const SortJob the_job =
        job(1, shape.records + 1, shape.record_length, shape.key_length, shape.key_offset);

    int calls = 0;
    write_data(before);
    write_jobs({the_job});
    {
      platform::ScopedHostFileFaults counting;
      ASSERT_EQ(run_sort(), std::nullopt);
      calls = counting.calls();
    }
    ASSERT_EQ(read_data(), sorted);
    take_output();
    std::printf("%s: %d host calls\n", shape.what, calls);

    for (int call = 1; call <= calls; ++call) {
      for (const int error : test_support::kHostFaults) {
        write_data(before);
        write_jobs({the_job});
        // A failed run ends the process, and with it its memory and its message.
        runtime::arena_reset();
        console::message_line_flag() = 0;
        std::optional<int> exit;
        {
          platform::ScopedHostFileFaults faults;
          faults.fail(call, error);
          exit = run_sort();
          if (faults.calls() < call) {
            ADD_FAILURE() << "only " << faults.calls() << " calls: " << take_output();
            continue;
          }
          kind = faults.kind_of(call);
        }
        const std::string output = take_output();
        const bool went_on = !exit.has_value();
        const std::string state = data_state(before, sorted);
        const std::string left = station_files_left();
        std::printf("call %3d %-9s %-11s -> %s, data %s%s%s%s\n", call, platform::host_call_name(kind),
                    test_support::host_fault_name(error), went_on ? "next program" : "ended", state.c_str(),
                    failure_shown(output) ? ", shown" : "", left.empty() ? "" : ", left: ", left.c_str());
        SCOPED_TRACE(std::string(shape.what) + ", call " + std::to_string(call) + " (" +
                     platform::host_call_name(kind) + "), " + test_support::host_fault_name(error));
        EXPECT_TRUE(state == "sorted" || state == "as before") << state;
        EXPECT_TRUE(company_bytes() == company) << "the company's data files changed";
        if (went_on) {
          EXPECT_EQ(state, "sorted") << "the next program started without the keys sorted";
          // The last calls are the program jump's (the company file's program
          // directory); when they fail it goes to the module menu instead.
          EXPECT_TRUE(next_program() == "ZPAY10" || next_program() == "ZPAY00") << next_program();
        } else {
          EXPECT_TRUE(failure_shown(output)) << "a failure with no line: " << output;
          // A failed write names the file it went to, on the line after.
          if (const size_t at = output.find("Write fail "); at != std::string::npos) {
            const size_t named = output.find(".DAT)", at);
            EXPECT_TRUE(named != std::string::npos && output.find("\n(", at) < named) << output;
          }
          EXPECT_EQ(next_program(), "SORT00") << "a failed run starts no program";
        }
        if (left == "WORK07.DAT" && (output.find("Can't open work file (WORK07.DAT)") != std::string::npos ||
                                     output.find(":80/") != std::string::npos)) {
          // The work directory could not be read (the dictionary or the path table),
          // so the run cannot know where its job file is. The next extraction empties
          // it.
        } else if (!left.empty()) {
          // A delete (its open, test for other handles, close or unlink) failed: said.
          EXPECT_NE(output.find("Can't delete temp file (" + work_directory() + left + ")"),
                    std::string::npos)
              << "a temporary file left: " << left << "\n"
              << output;
        }
        if (!left.empty()) {
          for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
            std::filesystem::remove(dir / ("inst/WORK/" + std::string(name)));
          }
        }
      }
    }
  }
  storage::CheckReport report;
  EXPECT_EQ(storage::check_installation("ZPAY", "01", report), 0) << "the company's files";
  for (const std::string& line : report.lines()) ADD_FAILURE() << line;
}

// The work directory on a small tmpfs of its own with room for the data file and
// not for the sort's temporary files: a work file larger than a handle's block cache
// (16 MiB), so that the run file's blocks go to the disk while the runs are written.
// The run fails with its line and the name of the temporary file, the data file holds
// every byte it held, and no temporary file stays behind.
TEST_F(SortFaultsTest, AFullDiskWhileTheTemporaryFilesAreWrittenNamesTheFileAndLeavesTheDataAsItWas) {
  const std::string work = root() + "WORK";
  const std::string refused = test_support::mount_small_disk(work, 40u << 20);
  if (!refused.empty()) GTEST_SKIP() << refused;
  constexpr uint16_t kLength = 34;
  constexpr int32_t kRecords = 520000;  // 17.7 MB of keys, 21 MB of elements
  const std::string before = std::string(kLength, 'H') + joined(random_records(kRecords, kLength, 3));
  write_data(before);
  write_jobs({job(1, kRecords + 1, kLength, kLength, 0)});
  test_support::fill_disk(work, 2u << 20);
  const std::optional<int> exit = run_sort();
  const std::string output = take_output();
  EXPECT_TRUE(exit.has_value()) << "a failed run starts no program";
  // The write that met the full disk took part of its bytes (DOS's short write, 5) or
  // none (4); the line after names the run file.
  const size_t failed = output.find("Write fail ");
  const size_t named =
      output.find("(" + work_directory() + "SORT007.DAT)", failed == std::string::npos ? 0 : failed);
  const std::string shown = failed == std::string::npos ? "no line" : output.substr(failed, 13);
  std::printf("sort on a full disk: %s, %s\n", shown.c_str(),
              named == std::string::npos ? "no file named" : "SORT007.DAT named");
  EXPECT_TRUE(shown == "Write fail 5." || shown == "Write fail 4.") << shown;
  EXPECT_NE(named, std::string::npos) << output.substr(output.size() > 1500 ? output.size() - 1500 : 0);
  EXPECT_TRUE(read_data() == before) << "the data file changed";
  EXPECT_TRUE(station_files_gone());
  std::filesystem::remove(dir / ("inst/WORK/" + std::string(kDataName)));
  EXPECT_TRUE(test_support::unmount_small_disk(work));
}

}  // namespace
}  // namespace sort
