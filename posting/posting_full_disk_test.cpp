// Posting with the data directory on a small file system that is full. The record
// files are laid out to their capacity and every free record carries its free mark, so
// every block of them is allocated when the company is made (a hole would read as
// zeros, a record in use): posting writes only into blocks the files already have, and
// creates no file. So a full disk does not stop a posting; what stops it is a posting
// file at its capacity, with the file-full status, every file consistent. This test
// measures both on a tmpfs: the blocks of the files and of the file system before and
// after, the run on the full disk, and the run into a line file that fills up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "posting/zpay13/autopost_run.h"
#include "posting/zpay14/lines/line_posting.h"
#include "posting/posting_check.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "files/open_file_table.h"
#include "runtime/status.h"
#include "storage/record_file.h"
#include "storage/storage_check.h"
#include "tests/support/payroll_fixture.h"
#include "tests/support/small_disk.h"
#include "tests/support/storage_fixture.h"
#include "values/calendar.h"

namespace posting {

using namespace payroll::fields;
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;
using test_support::records_in_use;

const int32_t kFriday = values::date_to_days("03.14.25");
constexpr int kEmployees = 20;

// Employees 000001 to 000020, hourly, 40 hours at 15.00, with one deduction entry each
// (withholding 72.00): a posting of two lines and a header each.
PayrollSetup company(const std::string& parent, int32_t line_capacity) {
  PayrollSetup setup;
  setup.parent = parent;
  setup.records.files[5] = {{{108, std::string("Regular")}, {146, std::string("Y")}, {358, int64_t{0}}}};
  setup.records.files[6] = {{{108, std::string("Withholding")}}};
  for (int e = 1; e <= kEmployees; ++e) {
    char number[8];
    std::snprintf(number, sizeof number, "%06d", e);
    setup.records.files[1].push_back({{16, std::string(number)},
                                      {17, std::string("Person ") + number},
                                      {41, int64_t{1}},
                                      {43, std::string(" ")},
                                      {48, std::string("MACH")},
                                      {328, int64_t{52}},
                                      {337, int64_t{1}},
                                      {72, int64_t{1}},
                                      {73, 15.0},
                                      {76, 40.0},
                                      {8, int64_t{e}}});
    setup.records.files[16].push_back(
        {{6, int64_t{0}}, {294, int64_t{1}}, {301, std::string("FWH")}, {302, 72.0}});
  }
  setup.capacity[1] = kEmployees;
  setup.capacity[14] = line_capacity;
  setup.capacity[16] = kEmployees;
  return setup;
}

// The bytes of every file of the data directory, by file name.
std::map<std::string, std::string> data_bytes(const std::string& directory) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

// A pay line of the interactive entry: 2 regular hours at 15.00 on the run's date.
PayLine two_hours_for_000001() {
  PayLine line;
  line.pay_code = 1;
  line.work_date = kFriday;
  line.hours = 2;
  line.rate = 15;
  line.amount_rule = 'Y';
  line.department = "MACH";
  line.employee_number = "000001";
  return line;
}

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short, and in lower case: the path table holds directories of 51 characters, and
    // the system upper-cases whole paths.
    const std::string directory = "/tmp/zd" + std::to_string(::getpid());
    if (::mkdir(directory.c_str(), 0700) != 0)
      GTEST_SKIP() << "no directory for the mount: " << std::strerror(errno);
    const std::string refused = test_support::mount_small_disk(directory, kFileSystemBytes);
    if (!refused.empty()) {
      ::rmdir(directory.c_str());
      GTEST_SKIP() << refused;
    }
    mount_point = directory;
  }
  void TearDown() override {
    fixture.reset();
    if (mount_point.empty()) return;
    test_support::unmount_small_disk(mount_point);
    ::rmdir(mount_point.c_str());
  }

  // The company on the tmpfs, and then the disk filled: the last write before the
  // posting fails with ENOSPC.
  void full_disk_company(int32_t line_capacity) {
    fixture = std::make_unique<PayrollFixture>(company(mount_point + "/", line_capacity));
    messages = std::make_unique<test_support::MessageRecorder>();
    ASSERT_EQ(test_support::fill_disk(mount_point, 0), ENOSPC);
    ASSERT_LT(test_support::free_bytes(mount_point), 4096u) << "the disk is not full";
    ASSERT_EQ(fixture->open(), 0);
    files = fixture->autopost_files();
    ASSERT_EQ(read_payroll_control(files.chains.employees, PostingProgram::automatic, control), 0);
  }
  RunSummary run() {
    AutopostSelection selection;
    selection.posting_date = kFriday;
    selection.what_to_post = 'B';
    RunObserver observer;
    return AutopostRun(files, control, selection, kFriday + 3).run(observer);
  }
  std::vector<std::string> check() {
    test_support::reset_storage_state();
    storage::CheckReport report;
    storage::check_installation("ZPAY", "01", report);
    test_support::reset_storage_state();
    check_posting("ZPAY", "01", report);
    test_support::reset_storage_state();
    return report.lines();
  }
  // The files of the data directory with their sizes and allocated bytes.
  struct Allocation {
    uint64_t size = 0, allocated = 0;
    int files = 0;
    int with_holes = 0;  // files with fewer bytes allocated than their size
  };
  Allocation allocation() const {
    Allocation a;
    for (const auto& entry : std::filesystem::directory_iterator(fixture->root() + "DATA/")) {
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) != 0) continue;
      a.size += static_cast<uint64_t>(info.st_size);
      a.allocated += static_cast<uint64_t>(info.st_blocks) * 512;
      if (static_cast<uint64_t>(info.st_blocks) * 512 < static_cast<uint64_t>(info.st_size)) ++a.with_holes;
      ++a.files;
    }
    return a;
  }

  // The records whose bytes differ between two copies of the data directory, as
  // "ZPAY0114.DAT:41"; a file without a record file of the posting open here that
  // differs at all is named whole.
  std::set<std::string> changed(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after) const {
    const std::map<std::string, int16_t> handles = {{"ZPAY0101.DAT", files.chains.employees},
                                                    {"ZPAY0113.DAT", files.chains.headers},
                                                    {"ZPAY0114.DAT", files.chains.lines},
                                                    {"ZPAY0116.DAT", files.entries}};
    std::set<std::string> records;
    for (const auto& [name, bytes] : after) {
      const auto old = before.find(name);
      if (old != before.end() && old->second == bytes) continue;
      const auto handle = handles.find(name);
      if (old == before.end() || handle == handles.end() || old->second.size() != bytes.size()) {
        records.insert(name);
        continue;
      }
      const uint16_t length = files::open_file_slot(handle->second)->record_length;
      for (size_t at = 0; at < bytes.size(); at += length) {
        if (old->second.compare(at, length, bytes, at, length) != 0) {
          records.insert(name + ":" + std::to_string(at / length));
        }
      }
    }
    return records;
  }

  static constexpr size_t kFileSystemBytes = 8u << 20;
  std::string mount_point;
  std::unique_ptr<PayrollFixture> fixture;
  std::unique_ptr<test_support::MessageRecorder> messages;
  AutopostFiles files;
  PayrollControl control;
};

TEST_F(FullDiskTest, APostingRunOnAFullDiskPostsEverythingAndAllocatesNothing) {
  full_disk_company(400);
  const std::map<std::string, std::string> bytes_before = data_bytes(fixture->root() + "DATA/");
  const Allocation before = allocation();
  std::printf("data files: %d, %llu bytes, %llu allocated\n", before.files,
              static_cast<unsigned long long>(before.size),
              static_cast<unsigned long long>(before.allocated));
  EXPECT_EQ(before.with_holes, 0) << "a data file with holes";
  const uint64_t free_before = test_support::free_bytes(mount_point);

  const RunSummary summary = run();
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::posted);
  EXPECT_EQ(summary.posted, kEmployees);
  EXPECT_EQ(records_in_use(files.chains.headers), kEmployees);
  EXPECT_EQ(records_in_use(files.chains.lines), 2 * kEmployees);
  EXPECT_TRUE(messages->shown().empty());
  const Allocation after = allocation();
  std::printf("after %d employees posted: %d files, %llu allocated; free bytes %llu before, %llu after\n",
              summary.posted, after.files, static_cast<unsigned long long>(after.allocated),
              static_cast<unsigned long long>(free_before),
              static_cast<unsigned long long>(test_support::free_bytes(mount_point)));
  EXPECT_EQ(after.files, before.files) << "posting made a file";
  EXPECT_EQ(after.allocated, before.allocated);
  // Byte for byte, nothing changed but what the run posts: each employee's header
  // chain (employee records 1 to 20), 20 headers and 40 lines after the header
  // records of files 13 and 14.
  std::set<std::string> posted;
  for (int e = 1; e <= kEmployees; ++e) posted.insert("ZPAY0101.DAT:" + std::to_string(e));
  for (int h = 0; h <= kEmployees; ++h) posted.insert("ZPAY0113.DAT:" + std::to_string(h));
  for (int l = 0; l <= 2 * kEmployees; ++l) posted.insert("ZPAY0114.DAT:" + std::to_string(l));
  EXPECT_EQ(changed(bytes_before, data_bytes(fixture->root() + "DATA/")), posted);
  for (const std::string& line : check()) ADD_FAILURE() << line;
}

TEST_F(FullDiskTest, ALineFileAtItsCapacityStopsTheRunCleanly) {
  // Room for 15 lines: seven employees of two lines each, and not the eighth's two.
  full_disk_company(15);
  const RunSummary summary = run();
  EXPECT_EQ(summary.ended_by, EmployeeOutcome::line_file_full);
  EXPECT_EQ(summary.last_employee, "000008");
  EXPECT_EQ(summary.posted, 7);
  EXPECT_EQ(records_in_use(files.chains.lines), 14);
  EXPECT_EQ(records_in_use(files.chains.headers), 7) << "no header for the employee that did not fit";

  // A pay line of the interactive entry into the last free record, then one more: the
  // record manager's file-full status, shown, and the header as it was.
  int32_t header = 1;
  ASSERT_EQ(storage::record_op(payroll::kData, header, files.chains.headers, 'G'), 0);
  const PayLine line = two_hours_for_000001();
  const HoursRules hours{false, false, PostingProgram::interactive};
  int32_t added = 0;
  ASSERT_EQ(post_pay_line(files.chains, 1, line, hours, {2, 2}, added), 0);
  const double gross = payroll::real_field(files.chains.headers, header_field::kGross);
  EXPECT_DOUBLE_EQ(gross, 630);  // 600 + 2 x 15
  EXPECT_NE(post_pay_line(files.chains, 1, line, hours, {2, 2}, added), 0);
  ASSERT_FALSE(messages->shown().empty());
  EXPECT_EQ(messages->shown().back().status, runtime::status::kFileFull);
  EXPECT_EQ(messages->shown().back().text, "ZPAY0114.DAT");
  EXPECT_DOUBLE_EQ(payroll::real_field(files.chains.headers, header_field::kGross), gross);
  for (const std::string& line_found : check()) ADD_FAILURE() << line_found;
}

// One ZPAY14 pay line and one new deduction line on the full disk, after a run: each
// goes in with no message, and the installation compared byte for byte with a copy
// taken before it differs exactly in the records the line posts (the new line, the
// line before it in its chain, the posting header, the line file's header record),
// nothing else.
TEST_F(FullDiskTest, OnePayLineAndOneDeductionLineOnAFullDiskChangeOnlyWhatTheyPost) {
  full_disk_company(400);
  ASSERT_EQ(run().posted, kEmployees);
  const std::string data = fixture->root() + "DATA/";
  const HoursRules hours{false, false, PostingProgram::interactive};
  const EntryDecimals decimals{2, 2};
  auto header_link = [&](int16_t field) {
    int32_t header = 1;
    EXPECT_EQ(storage::record_op(payroll::kData, header, files.chains.headers, 'G'), 0);
    return std::to_string(payroll::whole_field(files.chains.headers, field));
  };

  // The pay line: code 1 on the run's date, after employee 000001's pay line.
  const std::string pay_tail = header_link(header_field::kLastPayLine);
  std::map<std::string, std::string> before = data_bytes(data);
  const PayLine line = two_hours_for_000001();
  int32_t added = 0;
  ASSERT_EQ(post_pay_line(files.chains, 1, line, hours, decimals, added), 0);
  EXPECT_TRUE(messages->shown().empty());
  EXPECT_EQ(changed(before, data_bytes(data)),
            (std::set<std::string>{"ZPAY0113.DAT:1", "ZPAY0114.DAT:0",
                                   "ZPAY0114.DAT:" + std::to_string(added), "ZPAY0114.DAT:" + pay_tail}));

  // A deduction line of another department: a new line after the run's deduction line.
  const std::string deduction_tail = header_link(header_field::kLastDeductionLine);
  before = data_bytes(data);
  bool merged = true;
  ASSERT_EQ(post_deduction_line(files.chains, 1, DeductionLine{{1, "SHOP", "", "", "", 0}, 12.5, 0, "000001"},
                                decimals, false, merged),
            0);
  EXPECT_FALSE(merged);
  EXPECT_TRUE(messages->shown().empty());
  const int32_t new_line = static_cast<int32_t>(std::stol(header_link(header_field::kLastDeductionLine)));
  EXPECT_EQ(
      changed(before, data_bytes(data)),
      (std::set<std::string>{"ZPAY0113.DAT:1", "ZPAY0114.DAT:0", "ZPAY0114.DAT:" + std::to_string(new_line),
                             "ZPAY0114.DAT:" + deduction_tail}));
  for (const std::string& problem : check()) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace posting
