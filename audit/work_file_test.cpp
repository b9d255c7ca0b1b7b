// The station work file on an installation: its name and place, the summary file
// beside it, creation with its header, deletion, the failures and their messages, the
// header layouts, and the sort job that orders its keys.
#include "audit/work_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "audit/work_file_layout.h"
#include "console/field_hooks.h"
#include "files/file_service.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "sort/key_compare.h"
#include "tests/support/kit_installation_fixture.h"

namespace audit {
namespace {

// Runs the work-file functions on a kit installation at console 7 and judges them by what they
// leave behind: the names returned, the bytes on disk, the captured message output and the next
// program's name. Several tests first damage the installation, by removing a dictionary or a
// directory or changing one byte, to reach a particular failure. The header and key layouts are
// compared byte by byte, because other programs and the sort depend on those positions.
class WorkFileTest : public test_support::KitInstallationFixture {
 protected:
  // Messages are shown in their window, with the caller's text in them.
  void SetUp() override {
    KitInstallationFixture::SetUp();
    // The tests that look for a file name in take_output() rely on messages being displayed.
    runtime::console_open_flag() = 1;
  }
  std::string name() {
    char text[kWorkFileNameSize];
    // EXPECT is used because a function that returns a value cannot contain a gtest ASSERT.
    EXPECT_EQ(work_file_name(text), 0);
    return text;
  }
};

TEST_F(WorkFileTest, AtConsoleSevenTheFilesAreZpay07WkAndW2InTheWorkDirectory) {
  EXPECT_EQ(name(), work_directory() + "ZPAY07WK.DAT");
  char summary[kWorkFileNameSize];
  ASSERT_EQ(summary_file_name(summary), 0);
  EXPECT_EQ(std::string(summary), work_directory() + "ZPAY07W2.DAT");
}

TEST_F(WorkFileTest, WithoutItsDictionaryTheNameHasNoDirectory) {
  std::filesystem::remove(user_directory() + "ZPAY01FR.DAT");
  // The helper also expects status 0, so this checks that a missing dictionary does not count as a
  // failure to the caller.
  EXPECT_EQ(name(), "ZPAY07WK.DAT");
  EXPECT_NE(take_output().find("ZPAY01FR.DAT"), std::string::npos) << "the failure names the dictionary";
}

TEST_F(WorkFileTest, APathCodeThePathTableLacksLeavesNoName) {
  // The path table names two directories; the dictionary's last record asks for 9.
  std::string dictionary = dir.read("inst/USER/ZPAY01FR.DAT");
  // Only the low byte of the number is read, which is enough below 256 records. With 2 as the
  // highest record, the byte changed below is at 148 * 2 + 28 = 324.
  const size_t highest = static_cast<uint8_t>(dictionary[15]);  // a small dictionary
  ASSERT_GT(dictionary.size(), 148 * highest + 28);
  dictionary[148 * highest + 28] = 9;
  dir.write("inst/USER/ZPAY01FR.DAT", dictionary);
  // Filled beforehand so that the empty result proves the function cleared the name.
  char text[kWorkFileNameSize] = "untouched";
  EXPECT_NE(work_file_name(text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_NE(take_output().find("UTPATHTB.DAT"), std::string::npos);
}

TEST_F(WorkFileTest, CreateWritesTheHeaderAsRecordZeroAndKeepsTheFileToItself) {
  // Longer than the 12-byte header, so any old content that survived would show in the final
  // comparison.
  dir.write("inst/WORK/ZPAY07WK.DAT", std::string(500, 'o'));  // an old work file
  CostCenterHeader header;
  header.key_count = 0;
  header.report_format = 3;
  header.audit_kind = kWorkOrderAudit;
  header.detail = 'Y';
  uint8_t bytes[cost_center_header::kSize];
  encode_cost_center_header(header, bytes);
  int16_t handle = -1;
  ASSERT_EQ(create_work_file(bytes, sizeof bytes, &handle), 0);
  ASSERT_GE(handle, 0);
  std::string full = name();
  std::vector<char> again(full.begin(), full.end());
  again.push_back('\0');
  int16_t other = -1;
  // This has to be tried while the first handle is still open, as that handle is what causes the
  // refusal.
  EXPECT_EQ(files::fs_open(again.data(), 0, &other), 7) << "opened exclusively";
  ASSERT_EQ(files::fs_close(handle), 0);
  // The length 12 is given because the text contains zero bytes and would otherwise end at the
  // first. It reads: count 0, a zero byte, format 3, kind 2, then Y and the default N, each with
  // its terminator.
  EXPECT_EQ(dir.read("inst/WORK/ZPAY07WK.DAT"), std::string("\0\0\0\0\0\3\2\0Y\0N\0", 12));
}

TEST_F(WorkFileTest, AFailedCreateIsShownWithTheWorkFileName) {
  std::filesystem::remove_all(work_directory());
  // Starts at 5 so that the -1 expected below must come from the function.
  int16_t handle = 5;
  uint8_t header[8] = {};
  EXPECT_EQ(create_work_file(header, sizeof header, &handle), 1);
  EXPECT_EQ(handle, -1);
  EXPECT_NE(take_output().find("ZPAY07WK.DAT"), std::string::npos);
}

TEST_F(WorkFileTest, DeleteRemovesTheStationsFileOnly) {
  dir.write("inst/WORK/ZPAY07WK.DAT", "keys");
  dir.write("inst/WORK/ZPAY08WK.DAT", "another station's");
  delete_work_file();
  EXPECT_FALSE(dir.exists("inst/WORK/ZPAY07WK.DAT"));
  EXPECT_TRUE(dir.exists("inst/WORK/ZPAY08WK.DAT"));
  delete_work_file();  // nothing there: nothing happens
}

TEST_F(WorkFileTest, HeadersInTheProcessorsOrder) {
  CostCenterHeader cost;
  // Four different bytes make the order visible: 04 03 02 01 in the file.
  cost.key_count = 0x01020304;
  cost.report_format = 7;
  cost.audit_kind = kCostCenterAudit;
  cost.detail = 'N';
  cost.summary = 'Y';
  uint8_t bytes[cost_center_header::kSize];
  encode_cost_center_header(cost, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes),
            std::string("\4\3\2\1\0\7\1\0N\0Y\0", 12));
  CostCenterHeader back = decode_cost_center_header(bytes);
  EXPECT_EQ(back.key_count, 0x01020304);
  EXPECT_EQ(back.summary, 'Y');

  CompensationHeader compensation;
  compensation.key_count = 300;
  compensation.report_format = 2;
  uint8_t eight[compensation_header::kSize];
  encode_compensation_header(compensation, eight);
  // 300 is 0x012C, stored as 2C 01 00 00; then come program number 11 (0x0B) from the default,
  // format 2, and the constant 1 in two bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(eight), sizeof eight),
            std::string("\x2c\1\0\0\x0b\2\1\0", 8));
}

// Codes are stored most significant byte first, so the sort's byte comparison puts
// code 1 before code 256.
TEST_F(WorkFileTest, KeysWithCodesOneAndTwoHundredFiftySixSortCodeOneFirst) {
  uint8_t one[cost_center_key::kSize] = {};
  uint8_t big[cost_center_key::kSize] = {};
  // Code 1 is stored as 00 01 and code 256 as 01 00, so the first byte of the field decides.
  // Stored the other way round, 256 would sort first.
  one[cost_center_key::kLineCode + 1] = 1;
  big[cost_center_key::kLineCode] = 1;
  EXPECT_LT(sort::KeyCompare(cost_center_key::kSize).compare(one, big), 0);
}

TEST_F(WorkFileTest, SortingTheWorkFileWritesOneJobAndNamesTheSort) {
  // No work file is created here; starting the sort only writes the job and leaves the program by
  // the exception.
  EXPECT_THROW(sort_work_file(25, cost_center_key::kSize, "PZPAY10"), shell::ProgramLeave);
  EXPECT_STREQ(runtime::next_program_name(), "SORT0002.OVR");
  const std::string job = dir.read("inst/WORK/WORK07.DAT");
  // Checked first because the substr calls below need the positions up to 154 to exist.
  ASSERT_EQ(job.size(), 198u);
  EXPECT_EQ(job.substr(0, name().size() + 1), name() + '\0');
  EXPECT_EQ(job.substr(70, 8), std::string("PZPAY10\0", 8));
  // The end record 0x1A is 26, one past the last key, and 0x22 is 34.
  EXPECT_EQ(job.substr(140, 14), std::string("\1\0\0\0\x1a\0\0\0\x22\0\x22\0\0\0", 14))
      << "records 1 to 25, record and key length 34, key offset 0";
}

}  // namespace
}  // namespace audit
