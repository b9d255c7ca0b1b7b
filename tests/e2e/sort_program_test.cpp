// The sort program of the real overlay, started on its own as the chain loader starts
// it: it finds its station's job file in the installation's work directory, sorts the
// work file the job names, removes its files and starts the program the job names; a
// job whose file cannot be opened ends the run with its line and starts nothing, its
// banner left at the start of the line it was shown on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/dialogs_installation.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kConsole = 7;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void put_le(std::string& record, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) record[at + i] = static_cast<char>(value >> (8 * i));
}

// One 198-byte job: the file, the program after the sort, records first .. end - 1 of
// `length` bytes sorted whole (key length = record length, key offset 0).
std::string job_record(const std::string& file, const std::string& next, uint32_t first, uint32_t end,
                       uint16_t length) {
  std::string record(198, '\0');
  record.replace(0, file.size(), file);
  record.replace(70, next.size(), next);
  put_le(record, 140, first, 4);
  put_le(record, 144, end, 4);
  put_le(record, 148, length, 2);
  put_le(record, 150, length, 2);
  return record;
}

class SortProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(install.error(), ""); }
  fs::path work() const { return install.root() / "WORK"; }
  bool station_files_gone() const {
    for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
      if (fs::exists(work() / name)) return false;
    }
    return true;
  }

  DialogsInstallation install{{kConsole}};
};

TEST_F(SortProgram, SortsTheStationsWorkFileAndStartsTheProgramItsJobNames) {
  // A work file as an audit leaves it: the 12-byte header in record 0, 34-byte keys.
  std::mt19937 random(9);
  std::vector<std::string> keys(3000, std::string(34, '\0'));
  for (std::string& key : keys) {
    for (char& c : key) c = static_cast<char>(random() % 64);
  }
  std::string header(34, '\0');
  put_le(header, 0, static_cast<uint32_t>(keys.size()), 4);
  std::string file = header;
  for (const std::string& key : keys) file += key;
  const fs::path work_file = work() / "ZPAY07WK.DAT";
  write_bytes(work_file, file);
  write_bytes(work() / "WORK07.DAT", job_record(work_file.string(), "PZPAY00", 1, 3001, 34));

  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "SORT0002.OVR"));
  ASSERT_TRUE(station.wait_for_text(kPayrollMenuPrompt)) << station.dump();
  std::sort(keys.begin(), keys.end());
  std::string sorted = header;
  for (const std::string& key : keys) sorted += key;
  EXPECT_TRUE(read_bytes(work_file) == sorted);
  EXPECT_TRUE(station_files_gone());
}

TEST_F(SortProgram, AJobWhoseFileCannotBeOpenedEndsTheRunAndStartsNothing) {
  const fs::path missing = work() / "NOSUCH.DAT";
  write_bytes(work() / "WORK07.DAT", job_record(missing.string(), "PZPAY00", 1, 100, 34));
  Terminal station(install.station(kConsole, "ZPAY0202.EXE", "SORT0002.OVR"));
  EXPECT_EQ(station.wait_for_exit(), ExitStatus::exited(0)) << station.dump();
  EXPECT_TRUE(station.find_text("Can't open '" + missing.string() + "'. sts=1.")) << station.dump();
  // Started on its own, before any station record is read, the sort cannot place the
  // cursor: its line stands at the start of the cursor's line, whole.
  EXPECT_EQ(station.find_text("SORT Ver. 02.01"), (Position{0, 0})) << station.dump();
  EXPECT_FALSE(station.find_text(kPayrollMenuPrompt)) << station.dump();
  EXPECT_TRUE(station_files_gone());
}

}  // namespace
}  // namespace e2e
