// Several stations on one shared file with two indexes: four processes add, re-key and
// delete at once; afterwards zpaycheck is clean and the file holds exactly what their
// logs say. A station killed in the middle of its run leaves no lock behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/storage_fixture.h"

namespace {

using test_support::StorageFixture;

// Stations are numbered from 0, and the number sets what each process gets: station 2 runs with
// TERMNO 3 and seed 1002.
constexpr int kStations = 4;
constexpr int kOperations = 5000;

struct Employee {
  std::string number;
  std::string name;
};

test_support::StorageFixtureOptions shared_files() {
  test_support::StorageFixtureOptions options;
  options.data_capacity = 3000;
  options.index_capacity = 2000;
  options.primary_max_keys = 8;
  options.secondary_max_keys = 8;
  return options;
}

// Forks and lets the child become the station program; the caller gets the pid and must pass it to
// wait_for, which collects the process.
pid_t start_station(int station, int operations, const std::string& log, bool tolerant) {
  const std::string program = std::string(ZPAY_TEST_PROGRAM_DIR) + "/storage_station";
  const std::string number = std::to_string(station);
  const std::string count = std::to_string(operations);
  const std::string seed = std::to_string(1000 + station);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Each station is its own console.
    ::setenv("TERMNO", std::to_string(station + 1).c_str(), 1);
    // The array points into the strings above, which must live until execv. execv finds the end of
    // the list by the null pointer, so it goes in last, after the optional argument.
    std::vector<const char*> argv{program.c_str(), number.c_str(), count.c_str(), seed.c_str(), log.c_str()};
    if (tolerant) argv.push_back("tolerant");
    argv.push_back(nullptr);
    ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  // Only the parent gets here. The child is either replaced by execv or ends with 127, which the
  // caller sees as an exit status.
  return pid;
}

// The exit status, or -1 when the process did not end in time.
int wait_for(pid_t pid, std::chrono::seconds limit) {
  // Polls with WNOHANG, because a blocking waitpid could not keep the limit. Death by a signal is
  // reported as 128 plus its number, so SIGKILL (9) gives 137.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int run_zpaycheck(std::string& output) {
  FILE* pipe = ::popen((std::string(ZPAY_BIN_DIR) + "/zpaycheck 2>&1").c_str(), "r");
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
  // The output is read to its end first; pclose then waits for the program and returns its status
  // in the form waitpid uses.
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a station's log says it left in the file.
void replay(const std::string& log, std::map<int32_t, Employee>& records) {
  // The lines are applied in order, so the last one for a record decides. "A 5 000100 SMITH"
  // followed by "P 5 JONES" leaves record 5 with number 000100 and name JONES.
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    char op;
    int32_t record;
    fields >> op >> record;
    if (op == 'A') {
      Employee e;
      fields >> e.number >> e.name;
      // A record may be added again once a delete has erased it here; only a second add without a
      // delete between fails.
      ASSERT_EQ(records.count(record), 0u) << "record " << record << " added twice: " << line;
      records[record] = e;
    } else if (op == 'P') {
      // at() throws for a record this log has not added, where [] would quietly create an empty
      // one.
      fields >> records.at(record).name;
    } else {
      records.erase(record);
    }
  }
}

TEST(StorageStations, FourStationsLeaveExactlyWhatTheyLogged) {
  StorageFixture fixture(shared_files());
  std::vector<pid_t> stations;
  std::vector<std::string> logs;
  for (int s = 0; s < kStations; ++s) {
    logs.push_back(fixture.user_directory() + "station" + std::to_string(s) + ".log");
    stations.push_back(start_station(s, kOperations, logs.back(), false));
  }
  for (pid_t pid : stations) EXPECT_EQ(wait_for(pid, std::chrono::seconds(240)), 0);

  std::string report;
  EXPECT_EQ(run_zpaycheck(report), 0) << report;

  std::map<int32_t, Employee> expected;
  for (const std::string& log : logs) {
    // Each log is replayed into its own map because the logs share no order. A record freed by one
    // station and then claimed by another is in both logs, but only the last holder still has it
    // after its replay.
    std::map<int32_t, Employee> own;
    replay(log, own);
    for (const auto& [record, employee] : own) {
      ASSERT_EQ(expected.count(record), 0u) << "record " << record << " held by two stations";
      expected[record] = employee;
    }
  }
  ASSERT_EQ(fixture.open(1), 0);
  files::FileHeader header;
  ASSERT_EQ(storage::header_read(header, fixture.data), 0);
  EXPECT_EQ(header.in_use, static_cast<int32_t>(expected.size()));
  std::map<int32_t, Employee> found;
  // Goes up to the capacity and not just to header.highest, so a record in use above that mark is
  // found too.
  for (int32_t record = 1; record <= header.capacity; ++record) {
    if (storage::record_in_use(record, fixture.data) != storage::kRecordInUse) continue;
    ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, fixture.data, 'G'), 0);
    char number[7];
    char name[21];
    storage::get_field(storage::kDataRecordType, test_support::kNumberField, number, fixture.data);
    storage::get_field(storage::kDataRecordType, test_support::kNameField, name, fixture.data);
    std::string trimmed = name;
    // For a name of blanks only, find_last_not_of returns npos; adding 1 gives 0 and the whole
    // string is erased.
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    found[record] = {number, trimmed};
  }
  // With equal sizes, finding each expected record below also proves that the file holds no
  // others.
  ASSERT_EQ(found.size(), expected.size());
  for (const auto& [record, employee] : expected) {
    ASSERT_EQ(found.count(record), 1u) << "record " << record;
    EXPECT_EQ(found[record].number, employee.number) << "record " << record;
    EXPECT_EQ(found[record].name, employee.name) << "record " << record;
  }
}

TEST(StorageStations, StationKilledInTheMiddleLeavesNoLockBehind) {
  StorageFixture fixture(shared_files());
  std::vector<pid_t> stations;
  for (int s = 0; s < kStations; ++s) {
    stations.push_back(
        start_station(s, kOperations, fixture.user_directory() + "kill" + std::to_string(s) + ".log", true));
  }
  // Let the killed station get well into its run first.
  const std::string victim_log = fixture.user_directory() + "kill0.log";
  // Pauses for about five seconds at most, then goes on even if the log is still short.
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(victim_log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::count(text.begin(), text.end(), '\n') >= 300) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(::kill(stations[0], SIGKILL), 0);
  // A station that had already finished would give its own exit status here, so this also proves
  // that the kill came during the run.
  EXPECT_EQ(wait_for(stations[0], std::chrono::seconds(10)), 128 + SIGKILL);
  for (int s = 1; s < kStations; ++s) {
    // Any exit status will do; only a station that is still running at the limit gives -1.
    const int status = wait_for(stations[s], std::chrono::seconds(240));
    EXPECT_NE(status, -1) << "station " << s << " did not finish";
  }
}

}  // namespace
