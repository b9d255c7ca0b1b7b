// Several stations on one directory: each a process of its own (its own TERMNO)
// running the file service, driven line by line. Sharing modes, record locks that
// never wait, a dead station's locks, lock-name hosts and printer claims.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_directory.h"

namespace {

// One station process and its command line.
class Station {
 public:
  Station(const test_support::TempDirectory& dir, int console, int os_kind) {
    int to_station[2];
    int from_station[2];
    if (::pipe(to_station) != 0 || ::pipe(from_station) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_station[0], STDIN_FILENO);
      ::dup2(from_station[1], STDOUT_FILENO);
      ::close(to_station[1]);
      ::close(from_station[0]);
      ::setenv("TERMNO", std::to_string(console).c_str(), 1);
      ::setenv("OSTYPE", std::to_string(os_kind).c_str(), 1);
      for (const char* directory : {"AUSER", "AFILES", "APROGS"}) ::setenv(directory, dir.path().c_str(), 1);
      ::unsetenv("LPT1");
      std::string program = std::string(ZPAY_TEST_PROGRAM_DIR) + "/files_station";
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_station[0]);
    ::close(from_station[1]);
    commands_ = to_station[1];
    answers_ = from_station[0];
  }
  ~Station() {
    if (pid_ > 0) {
      send_line("exit");
      ::close(commands_);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(answers_);
  }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Sends a command and returns its answer ("<no answer>" after 10 seconds).
  std::string ask(const std::string& command) {
    send_line(command);
    std::string answer;
    char c;
    for (;;) {
      struct pollfd wait_for {
        answers_, POLLIN, 0
      };
      if (::poll(&wait_for, 1, 10000) <= 0 || ::read(answers_, &c, 1) != 1) return "<no answer>";
      if (c == '\n') return answer;
      answer += c;
    }
  }
  // Ends the station as a crash would: no release, no close.
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(commands_);
    pid_ = -1;
  }

 private:
  void send_line(const std::string& command) {
    std::string line = command + "\n";
    if (::write(commands_, line.data(), line.size()) < 0) return;
  }
  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
};

class StationsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("ZPAY0113.DAT", std::string(160, ' ')); }
  // Opens the station's data file; the answer's status (the handle is kept in `handle`).
  std::string open(Station& station, int mode) {
    std::string answer = station.ask("open " + (dir / "ZPAY0113.DAT") + " " + std::to_string(mode));
    size_t blank = answer.find(' ');
    if (blank == std::string::npos) return answer;
    handle = answer.substr(blank + 1);
    return answer.substr(0, blank);
  }
  // Both stations open the file shared. The start-up closed the auxiliary device, so
  // the first file of each station has handle 3.
  void open_shared(Station& first, Station& second) {
    ASSERT_EQ(open(first, 0), "0");
    ASSERT_EQ(open(second, 0), "0");
    ASSERT_EQ(handle, "3");
  }
  std::string handle;
  test_support::TempDirectory dir;
};

TEST_F(StationsTest, ASharedOpenBesideAnExclusiveOneIsDenied) {
  Station first(dir, 1, 5);
  Station second(dir, 2, 5);
  EXPECT_EQ(open(first, 1), "0");
  EXPECT_EQ(open(second, 0), "7");
  EXPECT_EQ(handle, "-1");
  EXPECT_EQ(first.ask("release"), "0");  // still serving
  first.kill();
  EXPECT_EQ(open(second, 0), "0") << "the dead station's open is gone";
  Station third(dir, 3, 5);
  EXPECT_EQ(open(third, 1), "7");
}

TEST_F(StationsTest, ARecordLockGivesSixAtOnceAndDiesWithItsHolder) {
  for (int kind : {5, 9, 23, 6}) {
    SCOPED_TRACE(kind);
    Station holder(dir, 4, kind);
    Station other(dir, 5, kind);
    open_shared(holder, other);
    EXPECT_EQ(holder.ask("lock 3 16 3"), "0");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(other.ask("lock 3 16 3"), "6");
    EXPECT_EQ(other.ask("read 3 16 3"), "6");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "never waits";
    EXPECT_EQ(other.ask("read 2 16 3"), "0") << "the neighbour record is free";
    holder.kill();
    EXPECT_EQ(other.ask("read 3 16 3"), "0");
    EXPECT_EQ(other.ask("lock 3 16 3"), "0");
  }
}

TEST_F(StationsTest, KindSevenLocksThroughNamedSemaphoresAndKindEightNotAtAll) {
  {
    Station holder(dir, 6, 7);
    Station other(dir, 7, 7);
    open_shared(holder, other);
    EXPECT_EQ(holder.ask("lock 3 16 3"), "0");
    EXPECT_EQ(other.ask("lock 3 16 3"), "6");
    EXPECT_EQ(other.ask("lock 4 16 3"), "0");
    EXPECT_EQ(holder.ask("unlock 3 16 3"), "0");
    EXPECT_EQ(other.ask("lock 3 16 3"), "0");
  }
  Station first(dir, 8, 8);
  Station second(dir, 9, 8);
  open_shared(first, second);
  EXPECT_EQ(first.ask("lock 3 16 3"), "0");
  EXPECT_EQ(second.ask("lock 3 16 3"), "0");
}

TEST_F(StationsTest, APrinterClaimedByOneStationIsBusyForTheNext) {
  Station first(dir, 10, 5);
  Station second(dir, 11, 5);
  EXPECT_EQ(first.ask("printer 1"), "0");
  EXPECT_EQ(second.ask("printer 1"), "9");
  EXPECT_EQ(second.ask("print from the second"), "-10") << "an unclaimed write claims printer 0, busy";
  EXPECT_EQ(first.ask("print from the first"), "0");
  EXPECT_EQ(first.ask("release"), "0");
  EXPECT_EQ(second.ask("print from the second"), "0");
  EXPECT_EQ(dir.read("LPT1.PRN"), "from the first\nfrom the second\n");
}

}  // namespace
