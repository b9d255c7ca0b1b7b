// Test fixture of the sort as the program: a kit installation (console 7) whose work
// directory holds the data files to sort, jobs written by start_sort as a program
// writes them, SORT00 run through its entry as the dispatcher runs it, and what it
// leaves: the data file, the station's job and temporary files, the next program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_system_fake.h"
#include "runtime/program_context.h"
#include "shell/dispatcher.h"
#include "sort/sort_program.h"
#include "sort/start_sort.h"
#include "tests/support/kit_installation_fixture.h"

namespace sort {

inline int16_t sort00_entry() {
  sort_program("ZPAY");
}
inline const shell::ProgramRecord kTable[] = {{"SORT00", sort00_entry, "02"}, {nullptr, nullptr, nullptr}};
inline const shell::ExecutableIdentity kOverlay02{"ZPAY0202.OVR", kTable};

inline constexpr const char* kDataName = "DATA07.DAT";

class SortProgramTest : public test_support::KitInstallationFixture {
 protected:
  void SetUp() override {
    KitInstallationFixture::SetUp();
    shell::set_executable(kOverlay02);
    set_status_interval_for_tests(0);  // every line, whatever the machine's speed
  }
  void TearDown() override {
    set_status_interval_for_tests(-1);
    set_sort_block_size_for_tests(0);
    KitInstallationFixture::TearDown();
  }

  SortJob job(int32_t first, int32_t end, uint16_t record_length, uint16_t key_length, int16_t key_offset,
              const char* next = "PZPAY10", const std::string& file = kDataName) const {
    SortJob j;
    std::strcpy(j.data_file, (work_directory() + file).c_str());
    std::strcpy(j.next_program, next);
    j.first_record = first;
    j.end_record = end;
    j.record_length = record_length;
    j.key_length = key_length;
    j.key_offset = key_offset;
    return j;
  }
  // Writes the jobs as a program does: start_sort, which leaves for the sort.
  void write_jobs(std::vector<SortJob> jobs) {
    jobs.push_back(SortJob{});
    EXPECT_THROW(start_sort(jobs.data()), shell::ProgramLeave);
    ASSERT_STREQ(runtime::next_program_name(), "SORT0002.OVR");
    take_output();
  }
  // Runs what the next-program name names, as the dispatcher does: nullopt when the
  // program went on to another, else the exit status with which the process ended.
  std::optional<int> run_sort() {
    return platform::exit_status_of([] { shell::run_program(runtime::next_program_name()); });
  }
  // The program the next-program name names (its directory and release left aside).
  static std::string next_program() {
    char name[runtime::kNextProgramSize];
    shell::program_name_of(runtime::next_program_name(), name);
    return name;
  }
  void write_data(const std::string& bytes) const { dir.write("inst/WORK/" + std::string(kDataName), bytes); }
  std::string read_data() const { return dir.read("inst/WORK/" + std::string(kDataName)); }
  bool station_files_gone() const {
    for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
      if (dir.exists("inst/WORK/" + std::string(name))) return false;
    }
    return true;
  }
};

inline std::vector<std::string> random_records(size_t count, size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> records(count, std::string(length, '\0'));
  for (std::string& record : records) {
    for (char& c : record) c = static_cast<char>(random() % 4 == 0 ? 'A' : random());
  }
  return records;
}

inline std::string joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

}  // namespace sort
