// The work order audit over a host whose calls fail: a sorted station work file
// of one work order printed as ZPAY10 prints it when it starts (the work file,
// the device dialog choosing a report file, the posting lines and headers, the
// job code summary file, the report file) while the n-th host call fails, for
// every call and four kinds of failure. Whatever fails, a report is either
// whole and no failure was shown, or a failure was shown and the report file
// holds at most the lines before it, in order (never lines after a hole, never
// its totals over a missing line); a work file stays only with a message; the
// company's files stay clean, and a summary file stays behind only when its
// delete failed and said so. The table of (call, kind, error) -> outcome is
// printed for the record.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

#include "audit/audit_fixture.h"
#include "audit/zpay10/cost_center_audit.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file_layout.h"
#include "console/field_hooks.h"
#include "console/screen_output.h"
#include "platform/host_files_fault.h"
#include "platform/video.h"
#include "storage/storage_check.h"
#include "tests/support/host_fault_names.h"
#include "tests/support/small_disk.h"
#include "tests/support/storage_fixture.h"

namespace audit {
namespace {

constexpr const char* kWorkFile = "ZPAY07WK.DAT";
constexpr const char* kSummaryFile = "ZPAY07W2.DAT";
constexpr const char* kReport = "AUDIT.TXT";

class AuditFaultsTest : public AuditTest {
 protected:
  // One work order, two employees, pay and deduction lines on two job codes: a page of
  // the audit and the job code summary.
  void write_company() {
    PayrollBook book;
    book.department("MACH", "Machine Shop");
    const int32_t alice = book.employee("000101", "Abbott, Alice");
    const int32_t bob = book.employee("000102", "Baker, Bob");
    const int32_t a = book.header(alice, "000101", "12.18.26");
    const int32_t b = book.header(bob, "000102", "12.18.26");
    book.pay_line(a, "000101", {.code = 1, .hours = 8, .rate = 20, .work_order = "WO-1001", .job = "A1"});
    book.pay_line(a, "000101", {.code = 2, .hours = 2.5, .rate = 30, .work_order = "WO-1001", .job = "B2"});
    book.deduction_line(a, "000101",
                        {.code = 4, .amount1 = 45, .amount2 = 120, .work_order = "WO-1001", .job = "A1"});
    book.pay_line(b, "000102", {.code = 1, .hours = 6, .rate = 18, .work_order = "WO-1001", .job = "B2"});
    write(book);
  }
  // The extraction of a work order audit with the summary, which leaves for the sort.
  void extract_keys() {
    open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
    CostCenterSelection chosen;
    reset_cost_center_selection(chosen, kWorkOrderAudit, 99, 99);
    std::strcpy(chosen.low_codes, "Y");  // the lines' code is 0
    CostCenterHeader header;
    header.report_format = 1;
    header.audit_kind = kWorkOrderAudit;
    header.summary = 'Y';
    uint8_t bytes[cost_center_header::kSize];
    encode_cost_center_header(header, bytes);
    EXPECT_THROW(extract_cost_center(chosen, bytes), shell::ProgramLeave);
  }
  // The same and the sort, as the dialog and SORT00 leave them.
  void extract_and_sort_keys() {
    extract_keys();
    run_next_program();
  }
  // ZPAY10's print of a pending work file, the device answered with the report file
  // (or with `device`, the keys of another answer).
  // REQUIRES: the program's files open (open_files).
  void print_pending(const std::string& device = "") {
    report::close_report_outputs();
    report::report_choice().program_number = 10;
    heading = ReportHeading{};
    heading.date = values::date_to_days("12.22.26");
    runtime::copy_text_to(heading.company_code, sizeof heading.company_code, "01");
    std::filesystem::remove(dir / work_path(kReport));
    watching.keys.clear();
    watching.output.clear();
    watching.type(device.empty() ? "F\r" + typed_report_name(kReport) + "\r" : device);
    // After a failure the dialog asks for the name again (the script's end answers
    // Enter, keeping it) and may find the file the failed step left: "Y" empties it.
    watching.before_key = [this] {
      const size_t question = watching.output.rfind("File already exists - Delete");
      if (watching.keys.empty() && question != std::string::npos && question + 200 > watching.output.size()) {
        watching.type("Y");
      }
    };
    console::message_line_flag() = 0;
    console::clear_line(kMessageRow);
    const WorkFilePrinter printer{cost_center_header::kSize, classify_cost_center_work_file, nullptr,
                                  [this](const uint8_t* header, WorkKeys& keys,
                                         const report::OutputDevice& chosen, report::ReportRun& run) {
                                    print_cost_center_audit(decode_cost_center_header(header), keys, files,
                                                            heading, audit_hours_flags().minutes, chosen,
                                                            run);
                                  }};
    print_pending_work_file(printer);
  }
  // The bytes of every company data file: an audit only reads them.
  std::map<std::string, std::string> company_bytes() const {
    std::map<std::string, std::string> bytes;
    for (const auto& entry : std::filesystem::directory_iterator(root() + "DATA")) {
      bytes[entry.path().filename().string()] = dir.read("inst/DATA/" + entry.path().filename().string());
    }
    return bytes;
  }
  std::string report_text() const {
    return dir.exists(work_path(kReport)) ? dir.read(work_path(kReport)) : std::string();
  }
  // A numbered message (its "96/ 11R" of location and status) in its window or on the
  // message line, or one through the storage seam.
  bool message_shown(const test_support::MessageRecorder& messages) const {
    const std::regex numbered("[0-9]+/ *-?[0-9]+R");
    const uint8_t* memory = platform::video_memory(platform::video_active_segment());
    std::string line;
    for (size_t at = 0; at < platform::kBytesPerRow; at += 2) {
      line += static_cast<char>(memory[platform::kBytesPerRow * static_cast<size_t>(kMessageRow) + at]);
    }
    return !messages.shown().empty() || std::regex_search(watching.output, numbered) ||
           std::regex_search(line, numbered);
  }
  // Whether the message names a file: its text through the storage seam, or a file
  // name in its window or on the message line.
  bool names_a_file(const test_support::MessageRecorder& messages) const {
    for (const test_support::ShownMessage& m : messages.shown()) {
      if (m.text.find(".DAT") != std::string::npos || m.text.find(".TXT") != std::string::npos) return true;
    }
    // A window's text lines stand before its identification line.
    const std::regex file_name("[A-Z0-9]+\\.(DAT|TXT)");
    for (size_t at = watching.output.find("Message Number:"); at != std::string::npos;
         at = watching.output.find("Message Number:", at + 1)) {
      const size_t from = at > 600 ? at - 600 : 0;
      if (std::regex_search(watching.output.substr(from, at - from), file_name)) return true;
    }
    return false;
  }
  static constexpr int16_t kMessageRow = 23;
};

TEST_F(AuditFaultsTest, EveryHostCallOfAnAuditPageFailingShowsItAndLeavesNoReportPastAHole) {
  write_company();
  extract_and_sort_keys();
  const std::string sorted_work_file = dir.read(work_path(kWorkFile));

  int calls = 0;
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  {
    // Opening the files leaves no message sink, as leaving a program does.
    test_support::MessageRecorder messages;
    platform::ScopedHostFileFaults counting;
    print_pending();
    calls = counting.calls();
    ASSERT_FALSE(message_shown(messages)) << watching.output;
  }
  const std::string whole = report_text();
  ASSERT_NE(whole.find("Report Totals"), std::string::npos);
  ASSERT_NE(whole.find("Job Code Summary"), std::string::npos);
  ASSERT_FALSE(dir.exists(work_path(kWorkFile))) << "printed and deleted";
  std::printf("one audit page: %d host calls\n", calls);
  const std::map<std::string, std::string> company = company_bytes();
  int rows_changing_company_files = 0;

  for (int call = 1; call <= calls; ++call) {
    for (const int error : test_support::kHostFaults) {
      dir.write(work_path(kWorkFile), sorted_work_file);
      open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
      platform::HostCall kind;
      bool shown = false;
      bool named = false;
      {
        test_support::MessageRecorder messages;
        platform::ScopedHostFileFaults faults;
        faults.fail(call, error);
        try {
          print_pending();
        } catch (const std::exception& hang) {
          // The console's script ran out: a question asked for ever.
          ADD_FAILURE() << "call " << call << " " << test_support::host_fault_name(error) << ": "
                        << hang.what() << "\n"
                        << watching.output.substr(0, 6000);
        }
        kind = faults.kind_of(call);
        shown = message_shown(messages);
        named = shown && names_a_file(messages);
      }
      const std::string report = report_text();
      const bool whole_report = report == whole;
      const bool prefix = whole.compare(0, report.size(), report) == 0;
      const char* state = whole_report     ? "whole"
                          : report.empty() ? "none"
                          : prefix         ? "cut short"
                                           : "WITH A HOLE";
      std::printf("call %3d %-9s %-11s -> report %s%s%s%s%s\n", call, platform::host_call_name(kind),
                  test_support::host_fault_name(error), state, shown ? ", shown" : "",
                  shown && !named ? " NAMING NO FILE" : "",
                  dir.exists(work_path(kWorkFile)) ? ", work file kept" : "",
                  dir.exists(work_path(kSummaryFile)) ? ", summary file left" : "");
      SCOPED_TRACE("call " + std::to_string(call) + " (" + platform::host_call_name(kind) + "), " +
                   test_support::host_fault_name(error));
      EXPECT_TRUE(prefix) << "lines after a hole:\n" << report;
      if (company_bytes() != company) {
        ++rows_changing_company_files;
        ADD_FAILURE() << "the company's data files changed";
      }
      if (!shown) {
        EXPECT_TRUE(whole_report) << "a report cut short with no message:\n" << report;
      } else {
        EXPECT_TRUE(named) << "the message names no file";
      }
      // A work file kept is printed at the next start: never unsaid.
      if (dir.exists(work_path(kWorkFile))) {
        EXPECT_TRUE(shown) << "the work file kept, unsaid";
      }
      if (dir.exists(work_path(kSummaryFile))) {
        EXPECT_TRUE(shown) << "the summary file left, unsaid";
        std::filesystem::remove(dir / work_path(kSummaryFile));
      }
      std::filesystem::remove(dir / work_path(kWorkFile));
    }
  }
  std::printf("rows whose company data files are not byte for byte as before: %d\n",
              rows_changing_company_files);
  storage::CheckReport check;
  EXPECT_EQ(storage::check_installation("ZPAY", "01", check), 0) << "the company's files";
  for (const std::string& line : check.lines()) ADD_FAILURE() << line;
}

// A printer whose command fails, cannot be run, or ends after reading 300 bytes of the
// report: the page writer sees it (the pipe's write error, the command's status) and
// names the printer in message 245, and the audit keeps its work file, which the next
// start prints whole on another device. A command that takes every byte prints the
// report, says nothing and deletes the work file.
TEST_F(AuditFaultsTest, AFailingPrinterIsNamedAndTheWorkFileKeptToBePrintedAgain) {
  write_company();
  extract_and_sort_keys();
  const std::string sorted_work_file = dir.read(work_path(kWorkFile));
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  print_pending();
  const std::string whole = report_text();
  ASSERT_NE(whole.find("Report Totals"), std::string::npos);
  ASSERT_GT(whole.size(), 300u);

  const std::string taken = root() + "WORK/TAKEN.TXT";
  struct Case {
    std::string command;
    bool fails;
  } cases[] = {{"|false", true},
               {"|/nonexistent/filter", true},
               {"|head -c 300 >" + taken, true},
               {"|cat >" + taken, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::filesystem::remove(taken);
    dir.write(work_path(kWorkFile), sorted_work_file);
    dos.fake.environment["LPT1"] = c.command;
    open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
    print_pending("P\r1\r");
    const bool named = watching.output.find("66/245R") != std::string::npos &&
                       watching.output.find("The printer LPT1 did not take") != std::string::npos;
    const bool kept = dir.exists(work_path(kWorkFile));
    std::printf("printer %-40s -> %s%s\n", c.command.c_str(),
                named ? "message 66/245 naming LPT1" : "no message",
                kept ? ", work file kept" : ", work file deleted");
    EXPECT_EQ(named, c.fails) << watching.output.substr(0, 4000);
    EXPECT_EQ(kept, c.fails);
    if (std::filesystem::exists(taken)) {
      const std::string printed = dir.read("inst/WORK/TAKEN.TXT");
      // A printer's blank lines are line ends alone: the whole report, not the file's bytes.
      if (c.fails) {
        EXPECT_EQ(printed.size(), 300u);
      } else {
        EXPECT_NE(printed.find("Report Totals"), std::string::npos);
        EXPECT_NE(printed.find("Job Code Summary"), std::string::npos);
      }
    }
    if (!c.fails) continue;
    // The kept work file prints again, whole, to a report file.
    open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
    print_pending();
    EXPECT_EQ(report_text(), whole);
    EXPECT_FALSE(dir.exists(work_path(kWorkFile)));
  }
}

// A posting line file whose header claims a capacity and a highest record of
// 2,000,000,000: the extraction walks the records the file holds, not the header's
// claim (which took each audit 16 s of CPU), and finds the same keys.
TEST_F(AuditFaultsTest, AWalkStopsAtTheFilesEndWhateverItsHeaderClaims) {
  write_company();
  extract_and_sort_keys();
  const std::string sorted = dir.read(work_path(kWorkFile));
  std::filesystem::remove(dir / work_path(kWorkFile));
  {
    std::fstream lines(root() + "DATA/ZPAY0114.DAT", std::ios::binary | std::ios::in | std::ios::out);
    const char claim[4] = {0x77, 0x35, static_cast<char>(0x94), 0x00};  // 2,000,000,000
    lines.seekp(8);
    lines.write(claim, 4);
    lines.write(claim, 4);
  }
  const auto start = std::chrono::steady_clock::now();
  extract_and_sort_keys();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("extraction over a header claiming 2,000,000,000 records: %.3f s\n", seconds);
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(dir.read(work_path(kWorkFile)), sorted);
}

// An index marked damaged (its header's byte 28 'Y') is said as damaged with the
// index file's name, and the report stops there rather than print the key as a code
// that is not on file.
TEST_F(AuditFaultsTest, ADamagedIndexIsSaidWithItsName) {
  write_company();
  extract_and_sort_keys();
  {
    std::fstream index(root() + "DATA/ZPAY0112.DAT", std::ios::binary | std::ios::in | std::ios::out);
    index.seekp(28);
    index.put('Y');
  }
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  test_support::MessageRecorder messages;
  print_pending();
  ASSERT_FALSE(messages.shown().empty());
  EXPECT_EQ(messages.shown()[0].status, 32);
  EXPECT_EQ(messages.shown()[0].text, "ZPAY0112.DAT");
  EXPECT_EQ(report_text().find("Report Totals"), std::string::npos);
}

// The work directory (work file, summary file, the sort's files, the report file) on
// a small tmpfs of its own, filled up by a filler file to leave a chosen number of
// bytes: a real full disk, not the fault seam.
class FullDiskAuditTest : public AuditFaultsTest {
 protected:
  void SetUp() override {
    AuditFaultsTest::SetUp();
    disk_ = root() + "WORK";
    const std::string refused = test_support::mount_small_disk(disk_, 512 * 1024);
    if (!refused.empty()) GTEST_SKIP() << refused;
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) {
      std::filesystem::current_path("/");
      EXPECT_TRUE(test_support::unmount_small_disk(disk_));
    }
    AuditFaultsTest::TearDown();
  }
  // Leaves `bytes` free (rounded to the disk's blocks) beside what is there.
  void leave_free(uint64_t bytes) { test_support::fill_disk(disk_, bytes); }
  std::string disk_;
  bool mounted_ = false;
};

TEST_F(FullDiskAuditTest, AFullDiskStopsTheAuditWithItsMessageAndLeavesNoHalfFiles) {
  write_company();
  const std::map<std::string, std::string> company = company_bytes();
  // The extraction: the keys reach the disk when the work file is closed, and do not.
  leave_free(0);
  {
    open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
    test_support::MessageRecorder messages;
    CostCenterSelection chosen;
    reset_cost_center_selection(chosen, kWorkOrderAudit, 99, 99);
    std::strcpy(chosen.low_codes, "Y");
    uint8_t bytes[cost_center_header::kSize] = {};
    const int16_t status = extract_cost_center(chosen, bytes);
    // The failed close (the work file's cached blocks going back) is the disk full.
    EXPECT_EQ(status, 4) << "the disk is full, and no sort started";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].status, status);
    EXPECT_TRUE(messages.shown()[0].text.ends_with(kWorkFile)) << messages.shown()[0].text;
    std::printf("extraction on a full disk: status %d, %s\n", status, messages.shown()[0].text.c_str());
    EXPECT_FALSE(dir.exists(work_path(kWorkFile))) << "a work file without its keys";
    EXPECT_FALSE(dir.exists(work_path("WORK07.DAT")));
  }

  // The sort of a small work file needs no room of its own: its temporary files stay
  // in memory and it rewrites the work file where it lies.
  leave_free(64 * 1024);
  extract_keys();
  leave_free(0);
  run_next_program();
  EXPECT_TRUE(std::string(runtime::next_program_name()).ends_with("ZPAY1002.OVR"))
      << "sorted, the audit next";
  for (const char* name : {"WORK07.DAT", "SORT007.DAT", "SORT107.DAT", "SORT207.DAT"}) {
    EXPECT_FALSE(dir.exists(work_path(name))) << name;
  }

  // The report: its lines reach the disk when the file is closed, and do not (the
  // sort's job file gave a block back).
  leave_free(0);
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  print_pending();
  // As for the work file, the failed close is the disk full (4).
  std::smatch shown;
  EXPECT_TRUE(std::regex_search(watching.output, shown, std::regex("66/ *4R"))) << "the report's failure";
  std::printf("report on a full disk: message %s\n", shown.empty() ? "none" : shown.str().c_str());
  EXPECT_EQ(report_text().find("Report Totals"), std::string::npos) << "a report that looks whole";
  EXPECT_NE(watching.output.find(std::string("The disk is full: ") + kReport), std::string::npos)
      << "the message names the report file";
  EXPECT_TRUE(dir.exists(work_path(kWorkFile))) << "kept, to be printed again";
  EXPECT_FALSE(dir.exists(work_path(kSummaryFile)));
  EXPECT_TRUE(company_bytes() == company) << "the company's data files changed";

  storage::CheckReport check;
  EXPECT_EQ(storage::check_installation("ZPAY", "01", check), 0) << "the company's files";
  for (const std::string& line : check.lines()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace audit
