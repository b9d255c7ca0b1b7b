// The two phases of the audits on a kit installation: a work file found when a
// program starts is printed at once when it is the program's own, left in place
// when it is the other audit's, deleted when it is nobody's, empty, cut short
// or out of order; an extraction that selects nothing leaves no work file and
// starts no sort; and ZPAY10 started with a sorted work file prints it before
// its menu, no dialog asked.
#include "audit/two_phase_audit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "audit/audit_fixture.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/zpay10/cost_center_audit.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/zpay11/union_listing.h"
#include "audit/work_file_layout.h"
#include "runtime/big_endian.h"
#include "storage/storage_messages.h"
#include "tests/support/dialogs_fixture.h"
#include "tests/support/storage_fixture.h"

namespace audit {
namespace {

// The name work_file.cpp builds from a module code and a two-digit console number: "ZPAY", then
// "07" for console 7, then "WK.DAT".
constexpr const char* kWorkFile = "ZPAY07WK.DAT";
constexpr const char* kReport = "PENDING.TXT";

std::string cost_center_work_file(uint8_t owner, int16_t kind, int32_t count,
                                  const std::vector<std::string>& keys) {
  CostCenterHeader header;
  header.key_count = count;
  header.report_format = 1;
  header.audit_kind = kind;
  uint8_t bytes[cost_center_header::kSize];
  encode_cost_center_header(header, bytes);
  bytes[cost_center_header::kZero] = owner;
  std::string file(cost_center_key::kSize, '\0');
  file.replace(0, sizeof bytes, reinterpret_cast<const char*>(bytes), sizeof bytes);
  for (const std::string& key : keys) file += key + std::string(cost_center_key::kSize - key.size(), '\0');
  return file;
}

class TwoPhaseAuditTest : public AuditTest {
 protected:
  // A printer with the cost-center audit's header and key rules that only counts what
  // it is asked to print; the device is a report file.
  WorkFilePrinter counting_printer(WorkFileVerdict (*classify)(const uint8_t*)) {
    WorkFilePrinter printer{
        cost_center_header::kSize, classify, nullptr,
        [this](const uint8_t*, WorkKeys& keys, const report::OutputDevice&, report::ReportRun&) {
          while (keys.next() != nullptr) ++printed_keys;
          ++prints;
        }};
    return printer;
  }
  void choose_file_device() {
    report::report_choice().program_number = 10;
    std::filesystem::remove(dir / work_path(kReport));
    watching.keys.clear();
    watching.type("F\r" + typed_report_name(kReport) + "\r");
  }
  int prints = 0;
  int printed_keys = 0;
  test_support::MessageRecorder messages;
};

TEST_F(TwoPhaseAuditTest, AWorkFileIsPrintedOnlyByTheProgramItBelongsTo) {
  struct Case {
    const char* what;
    uint8_t owner;
    // Lands in header bytes 6 and 7, where the compensation header holds its constant 1. Owner 11
    // with kind 1 therefore gives the same leading bytes as a real file of that audit.
    int16_t kind;
    // A count of 3 over two keys points at a record starting at byte 102, just where the file
    // ends.
    int32_t count;
    std::vector<std::string> keys;
    bool printed;
    bool kept;
  } cases[] = {
      {"the cost-center audit's", 0, kCostCenterAudit, 2, {"A", "B"}, true, false},
      {"the work order audit's", 0, kWorkOrderAudit, 1, {"A"}, true, false},
      {"the W.C. audit's", 11, 1, 2, {"A", "B"}, false, true},
      {"nobody's", 77, kCostCenterAudit, 2, {"A", "B"}, false, false},
      {"of an unknown audit kind", 0, 3, 2, {"A", "B"}, false, false},
      {"empty", 0, kCostCenterAudit, 0, {}, false, false},
      {"of a count past its end", 0, kCostCenterAudit, 3, {"A", "B"}, false, false},
      {"of a negative count", 0, kCostCenterAudit, -5, {"A"}, false, false},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the counters start again for each.
    prints = printed_keys = 0;
    // Written anew each time, since the case before may have deleted the file or left its own in
    // place.
    dir.write(work_path(kWorkFile), cost_center_work_file(c.owner, c.kind, c.count, c.keys));
    choose_file_device();
    print_pending_work_file(counting_printer(classify_cost_center_work_file));
    EXPECT_EQ(prints, c.printed ? 1 : 0) << c.what;
    // The count is an expectation only where the case prints, so the negative and the excessive
    // counts are never compared with the keys printed.
    EXPECT_EQ(printed_keys, c.printed ? c.count : 0) << c.what;
    EXPECT_EQ(dir.exists(work_path(kWorkFile)), c.kept) << c.what;
  }
}

TEST_F(TwoPhaseAuditTest, TheWorkersCompensationAuditLeavesTheCostCenterAuditsWorkFile) {
  dir.write(work_path(kWorkFile), cost_center_work_file(0, kCostCenterAudit, 1, {"A"}));
  // The owner byte is 0 here and not 11, yet the header is a valid one of the other audit, so the
  // file must stay. No device answers are queued because no printing is expected.
  print_pending_work_file(counting_printer(classify_compensation_work_file));
  EXPECT_EQ(prints, 0);
  EXPECT_TRUE(dir.exists(work_path(kWorkFile)));
}

TEST_F(TwoPhaseAuditTest, KeysOutOfOrderAreNotPrintedTheOperatorIsToldAndTheFileDeleted) {
  // A sort that failed half way: the second key above the third.
  dir.write(work_path(kWorkFile), cost_center_work_file(0, kCostCenterAudit, 3, {"ADMIN", "MACH", "CAFE"}));
  choose_file_device();
  print_pending_work_file(counting_printer(classify_cost_center_work_file));
  EXPECT_EQ(prints, 0);
  EXPECT_FALSE(dir.exists(work_path(kWorkFile)));
  // Fatal on failure, because the lines below index the first message.
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].location, kWorkFileLocation.number);
  EXPECT_EQ(messages.shown()[0].status, kKeysOutOfOrder);
  EXPECT_EQ(messages.shown()[0].text, kWorkFile);
  EXPECT_FALSE(dir.exists(work_path(kReport))) << "no device was asked for";
}

TEST_F(TwoPhaseAuditTest, UnionRecordsStandInUnionNumberOrOrInTheSortsOrder) {
  // Union code, union number, 0, 0, entry record: as extracted, as sorted, neither.
  auto union_file = [&](const std::string& records) {
    uint8_t header[compensation_header::kSize] = {};
    CompensationHeader h;
    h.key_count = static_cast<int32_t>(records.size() / union_record::kSize);
    encode_compensation_header(h, header);
    set_compensation_work_kind(header, kUnionListingRecords);
    dir.write(work_path(kWorkFile),
              std::string(reinterpret_cast<const char*>(header), sizeof header) + records);
    int16_t handle = open_work_file();
    const int16_t order = compensation_work_file_order(handle, h.key_count, header);
    files::fs_close(handle);
    return order;
  };
  auto record = [](char code, uint8_t number) {
    return std::string{code, static_cast<char>(number), 0, 0, 0, 0, 0, 1};
  };
  EXPECT_EQ(union_file(record('M', 1) + record('T', 2) + record('C', 3)), 0);
  EXPECT_EQ(union_file(record('C', 3) + record('M', 1) + record('T', 2)), 0);
  EXPECT_EQ(union_file(record('M', 1) + record('C', 3) + record('T', 2)), kKeysOutOfOrder);
}

TEST_F(TwoPhaseAuditTest, AnExtractionThatSelectsNothingLeavesNoWorkFileAndNoSort) {
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  CostCenterSelection chosen;
  reset_cost_center_selection(chosen, kCostCenterAudit, 99, 99);
  uint8_t header[cost_center_header::kSize] = {};
  EXPECT_EQ(extract_cost_center(chosen, header), 0);
  EXPECT_FALSE(dir.exists(work_path(kWorkFile)));
  EXPECT_FALSE(dir.exists(work_path("WORK07.DAT")));
}

// ZPAY10 as the dispatcher starts it after the sort, on a station of console 7.
class PendingWorkFileTest : public AuditTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, as the command below works on the installation at root().
    AuditTest::SetUp();
    const std::string command = std::string("'") + ZPAY_BIN_DIR + "/zpaykit' station '" + root() +
                                "' --console 7 --preset pc-colour --date 12.22.26 >/dev/null 2>&1";
    // A failure here is fatal, and the test body is then not run.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(PendingWorkFileTest, TheAuditPrintsAtOnceWithoutADialogAndTheMenuFollows) {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t header = book.header(alice, "000101", "12.18.26");
  book.pay_line(header, "000101", {.code = 1, .hours = 8, .rate = 20});
  write(book);
  open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
  CostCenterSelection chosen;
  reset_cost_center_selection(chosen, kCostCenterAudit, 99, 99);
  CostCenterHeader work_header;
  work_header.report_format = 1;
  uint8_t bytes[cost_center_header::kSize];
  encode_cost_center_header(work_header, bytes);
  EXPECT_THROW(extract_cost_center(chosen, bytes), shell::ProgramLeave);
  run_next_program();  // the sort, which names ZPAY10 next
  ASSERT_TRUE(std::string(runtime::next_program_name()).ends_with("ZPAY1002.OVR"))
      << runtime::next_program_name();

  // The only answers: the device, then Q at the menu.
  bool menu_reached_after_print = false;
  watching.type("F\r" + typed_report_name(kReport) + "\rQ\r");
  watching.before_key = [&] {
    if (watching.keys.size() == 2 && dir.exists(work_path(kReport))) {
      menu_reached_after_print = dir.read(work_path(kReport)).find("Report Totals") != std::string::npos &&
                                 watching.output.find("Select- Quit,Cost Ctr Audit") != std::string::npos;
    }
  };
  run_next_program();
  EXPECT_TRUE(menu_reached_after_print);
  EXPECT_TRUE(std::string(runtime::next_program_name()).ends_with("ZPAY0002.OVR"))
      << "Q goes to the module menu";
  EXPECT_FALSE(dir.exists(work_path(kWorkFile))) << "printed and deleted";
  const std::string report = dir.read(work_path(kReport));
  EXPECT_NE(report.find("Cost Center Audit     MACH"), std::string::npos);
}

}  // namespace
}  // namespace audit
