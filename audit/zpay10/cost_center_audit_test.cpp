// The cost-center and work-order audits on a small company whose figures are
// worked out by hand: the lines selected into the work file, sorted by the sort
// program, and printed to a report file with the kit's layouts; the groups,
// keys, totals, pages and the job code summary read back from the report.
#include "audit/zpay10/cost_center_audit.h"

#include <gtest/gtest.h>

#include <functional>

#include "audit/audit_fixture.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file_layout.h"
#include "runtime/big_endian.h"

namespace audit {
namespace {

constexpr const char* kReport = "AUDIT.TXT";

// Three employees, two cost centers, and a voided header whose line adds nothing:
//   ADMIN 000201  pay 5  40 h flat 800.00            800.00
//                 pay 1  -1.5 h x 20.00             -30.00   (a correction)
//   MACH  000101  pay 1  8 h x 20.00                 160.00
//                 pay 2  2.5 h x 30.00                75.00
//                 ded 4  45.00 / 120.00
//                 pay 1  10 h x 20.00 (voided)      (200.00, not added)
//         000102  pay 6  100 units x 0.85             85.00
PayrollBook small_company() {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  book.department("ADMIN", "Administration");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t bruno = book.employee("000102", "Becker, Bruno");
  const int32_t carmen = book.employee("000201", "Castillo, Carmen");
  const int32_t h1 = book.header(alice, "000101", "12.18.26");
  const int32_t h2 = book.header(bruno, "000102", "12.18.26");
  const int32_t h3 = book.header(carmen, "000201", "12.18.26");
  const int32_t voided = book.header(alice, "000101", "12.18.26", "*VOIDED*");
  book.pay_line(h1, "000101", {.code = 1, .hours = 8, .rate = 20, .work_order = "WO-1001", .job = "A1"});
  book.pay_line(h1, "000101", {.code = 2, .hours = 2.5, .rate = 30, .work_order = "WO-1001", .job = "B2"});
  book.deduction_line(h1, "000101",
                      {.code = 4, .amount1 = 45, .amount2 = 120, .work_order = "WO-1001", .job = "A1"});
  book.pay_line(h2, "000102",
                {.code = 6,
                 .rate = 0,
                 .rule = "N",
                 .units = 100,
                 .unit_rate = 0.85,
                 .work_order = "WO-2001",
                 .job = "A1"});
  book.pay_line(h3, "000201", {.department = "ADMIN", .code = 5, .hours = 40, .rate = 800, .rule = "N"});
  book.pay_line(h3, "000201", {.department = "ADMIN", .code = 1, .hours = -1.5, .rate = 20});
  book.pay_line(voided, "000101", {.code = 1, .hours = 10, .rate = 20, .work_order = "WO-1001", .job = "A1"});
  return book;
}

class CostCenterAuditTest : public AuditTest {
 protected:
  void open_program_files() { open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17}); }
  CostCenterSelection selection(int16_t kind) {
    CostCenterSelection s;
    reset_cost_center_selection(s, kind, 99, 99);
    return s;
  }
  // Extraction, the sort as the program, and the print from the sorted work file.
  // `after_sort` runs on the program's files between the sort and the print.
  std::vector<std::string> audit(const CostCenterSelection& chosen, uint8_t format = 1,
                                 const std::function<void()>& after_sort = {}) {
    open_program_files();
    CostCenterHeader header;
    header.report_format = format;
    header.audit_kind = chosen.audit_kind;
    header.detail = chosen.detail[0];
    header.summary = chosen.summary[0];
    uint8_t bytes[cost_center_header::kSize];
    encode_cost_center_header(header, bytes);
    EXPECT_THROW(extract_cost_center(chosen, bytes), shell::ProgramLeave);
    run_next_program();
    EXPECT_TRUE(std::string(runtime::next_program_name()).ends_with("ZPAY1002.OVR"))
        << "the sort starts the audit again";
    return print_work_file(format, after_sort);
  }
  std::vector<std::string> print_work_file(uint8_t format, const std::function<void()>& after_sort = {}) {
    open_program_files();
    if (after_sort) after_sort();
    const int16_t work = open_work_file();
    EXPECT_GE(work, 0);
    uint8_t bytes[cost_center_header::kSize] = {};
    EXPECT_EQ(read_work_header(work, bytes, sizeof bytes), 0);
    const CostCenterHeader header = decode_cost_center_header(bytes);
    WorkKeys keys(work, header.key_count, cost_center_key::kSize);
    prepare_report(10, format, kReport);
    EXPECT_EQ(print_cost_center_audit(header, keys, files, heading, audit_hours_flags().minutes,
                                      report_device, report_run),
              0);
    files::fs_close(work);
    return finish_report(kReport);
  }
  // The words of the line `offset` lines after the first line that begins with `title`
  // at or after `from`.
  static std::vector<std::string> words_after(const std::vector<std::string>& lines, const std::string& title,
                                              size_t offset, size_t from = 0) {
    const std::optional<size_t> at = find_line(lines, title, from);
    if (!at || *at + offset >= lines.size()) return {"(no " + title + ")"};
    return words(lines[*at + offset]);
  }
  using Words = std::vector<std::string>;
};

TEST_F(CostCenterAuditTest, EachCostCenterOnItsPagesWithItsEmployeesKindsAndTotals) {
  write(small_company());
  const std::vector<std::string> lines = audit(selection(kCostCenterAudit));

  // ADMIN sorts before MACH; each cost center begins a page of 66 lines.
  ASSERT_GE(lines.size(), 2u * 66);
  EXPECT_EQ(lines.size() % 66, 0u);
  EXPECT_EQ(lines[0], "12.22.26  01  Demo Manufacturing Co.                                  Page     1");
  EXPECT_EQ(lines[1], "Cost Center Audit     ADMIN    Administration");
  EXPECT_EQ(lines[66 + 1], "Cost Center Audit     MACH     Machine Shop");
  EXPECT_EQ(last_word(lines[66]), "2");
  EXPECT_EQ(count_lines(lines, "12.22.26  01"), 2u);
  EXPECT_EQ(count_lines(lines, "Employee"), 3u);
  // MACH has two employees: two employee headings, one total of the cost center.
  EXPECT_EQ(count_lines(lines, "Total Cost Center"), 2u);

  // A negative line prints its own sign at the end of its amount and hours: the
  // correction of ADMIN, 1.5 hours back at 20.00.
  EXPECT_EQ(words_after(lines, "Employee 000201", 2),
            (Words{"001", "0.0000", "0.0000", "1.5000-", "20.0000", "30.00-"}));
  EXPECT_EQ(words_after(lines, "Employee 000201", 3),
            (Words{"005", "0.0000", "0.0000", "40.0000", "800.0000", "800.00"}));
  EXPECT_EQ(words_after(lines, "   Pay Total", 0),
            (Words{"Pay", "Total", "Base", "770.00", "38.5000", "770.00"}));
  // The cost center's totals: 38.5 hours, 770.00 of base amount.
  EXPECT_EQ(words_after(lines, "Total Cost Center", 1),
            (Words{"Hours", "38.5000", "Units", "0.000", "Pay", "Amount", "770.00"}));

  // MACH: Alice's three pay lines (the voided one prints, adding nothing) and her
  // deduction, then Bruno's unit line.
  const size_t mach = 66;
  EXPECT_EQ(words_after(lines, "Employee 000101", 2, mach).back(), "160.00");
  EXPECT_EQ(words_after(lines, "Employee 000101", 3, mach).back(), "200.00");
  EXPECT_EQ(words_after(lines, "Employee 000101", 4, mach).back(), "75.00");
  EXPECT_EQ(words_after(lines, "   Pay Total", 0, mach),
            (Words{"Pay", "Total", "Base", "235.00", "10.5000", "235.00"}));
  EXPECT_EQ(words_after(lines, "   Deduction Total", 0, mach),
            (Words{"Deduction", "Total", "Cost", "Center", "MACH", "45.00", "120.00"}));
  EXPECT_EQ(words_after(lines, "Employee 000102", 2, mach),
            (Words{"006", "WO-2001", "A1", "0.0000", "0.0000", "0.0000", "0.0000", "85.00"}));
  EXPECT_EQ(words_after(lines, "Employee 000102", 4, mach),
            (Words{"Cost", "Center", "MACH", "Units", "100.000", "Unit", "Amt", "85.00"}));
  EXPECT_EQ(words_after(lines, "Total Cost Center", 1, mach),
            (Words{"Hours", "10.5000", "Units", "100.000", "Pay", "Amount", "320.00"}));
  EXPECT_EQ(words_after(lines, "Total Cost Center", 2, mach),
            (Words{"Base", "Amount", "235.00", "Unit", "Amount", "85.00"}));
  EXPECT_EQ(words_after(lines, "Total Cost Center", 3, mach),
            (Words{"Amount", "1", "45.00", "Amount", "2", "120.00"}));

  // The report: 49 hours, 1090.00 = 1005.00 base + 85.00 units; the voided 200.00 is out.
  EXPECT_EQ(words_after(lines, "Report Totals", 1),
            (Words{"Hours", "49.0000", "Units", "100.000", "Pay", "Amount", "1090.00"}));
  EXPECT_EQ(words_after(lines, "Report Totals", 2),
            (Words{"Base", "Amount", "1005.00", "Unit", "Amount", "85.00"}));
  EXPECT_EQ(words_after(lines, "Report Totals", 3), (Words{"Amount", "1", "45.00", "Amount", "2", "120.00"}));
}

TEST_F(CostCenterAuditTest, TotalsOnlyPrintEveryGroupTotalEvenOfASingleLine) {
  write(small_company());
  CostCenterSelection chosen = selection(kCostCenterAudit);
  chosen.detail[0] = 'Y';
  const std::vector<std::string> lines = audit(chosen);
  // The pay lines' captions print as for every report, the deduction lines' do not;
  // no detail line follows them. Three employees' pay lines: three captions.
  EXPECT_EQ(count_lines(lines, "Cd  Work Ord Job        Time In"), 3u);
  EXPECT_FALSE(find_line(lines, "Cd  Work Ord Job    Dept")) << "no deduction captions";
  EXPECT_FALSE(find_line(lines, "001 ")) << "no detail line";
  // Bruno's single pay line still has its group total, under his heading.
  const std::optional<size_t> bruno = find_line(lines, "Employee 000102");
  ASSERT_TRUE(bruno);
  EXPECT_EQ(first_word(lines[*bruno + 1]), "Cd");
  EXPECT_EQ(words(lines[*bruno + 2]), (Words{"Pay", "Total", "Base", "0.00", "0.0000", "85.00"}));
  EXPECT_EQ(words(lines[*bruno + 3]),
            (Words{"Cost", "Center", "MACH", "Units", "100.000", "Unit", "Amt", "85.00"}));
  EXPECT_EQ(words_after(lines, "Report Totals", 1),
            (Words{"Hours", "49.0000", "Units", "100.000", "Pay", "Amount", "1090.00"}));
}

// A work order audit: the lines by work order, the line-code options, and a voided
// header whose lines of line code 8 still count.
PayrollBook work_order_company() {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t h1 = book.header(alice, "000101", "12.18.26");
  const int32_t voided = book.header(alice, "000101", "12.11.26", "*VOIDED*");
  // Line codes 0 and 5 (left out without 9.2), 7 and 9 (left out without 9.3), 6.
  book.pay_line(h1, "000101",
                {.code = 1, .hours = 1, .rate = 10, .work_order = "WO-1001", .job = "A1", .line_code = 0});
  book.pay_line(h1, "000101",
                {.code = 1, .hours = 2, .rate = 10, .work_order = "WO-1001", .job = "A1", .line_code = 5});
  book.pay_line(h1, "000101",
                {.code = 1, .hours = 4, .rate = 10, .work_order = "WO-1001", .job = "A1", .line_code = 6});
  book.pay_line(h1, "000101",
                {.code = 1, .hours = 8, .rate = 10, .work_order = "WO-2001", .job = "B2", .line_code = 7});
  book.pay_line(h1, "000101",
                {.code = 1, .hours = 16, .rate = 10, .work_order = "WO-2001", .job = "A1", .line_code = 9});
  // The voided header: line code 8 counts, line code 6 does not.
  book.pay_line(voided, "000101",
                {.code = 2, .hours = 32, .rate = 10, .work_order = "WO-1001", .job = "A1", .line_code = 8});
  book.pay_line(voided, "000101",
                {.code = 2, .hours = 64, .rate = 10, .work_order = "WO-1001", .job = "A1", .line_code = 6});
  // No work order: never in a work order audit.
  book.pay_line(h1, "000101", {.code = 3, .hours = 128, .rate = 10, .line_code = 6});
  return book;
}

TEST_F(CostCenterAuditTest, AWorkOrderAuditTakesTheLineCodesItsOptionsAskFor) {
  write(work_order_company());
  struct Case {
    const char* low_codes;
    const char* codes_7_9;
    std::string report_hours;  // the hours of the lines counted
  } cases[] = {
      {"N", "N", "36.0000"},  // 4 + 32 (voided, line code 8); 64 voided
      {"Y", "N", "39.0000"},  // and 1 + 2 (codes 0 and 5)
      {"N", "Y", "60.0000"},  // and 8 + 16 (codes 7 and 9)
      {"Y", "Y", "63.0000"},
  };
  for (const Case& c : cases) {
    CostCenterSelection chosen = selection(kWorkOrderAudit);
    chosen.low_codes[0] = c.low_codes[0];
    chosen.codes_7_9[0] = c.codes_7_9[0];
    const std::vector<std::string> lines = audit(chosen);
    EXPECT_EQ(lines.size() > 1 ? lines[1] : "", "Work Order Audit      WO-1001")
        << c.low_codes << c.codes_7_9;
    EXPECT_EQ(words_after(lines, "Report Totals", 1).at(1), c.report_hours) << c.low_codes << c.codes_7_9;
    EXPECT_FALSE(find_line(lines, "003 ")) << "the line without a work order";
  }
}

TEST_F(CostCenterAuditTest, TheJobCodeSummaryFollowsTheReportInJobCodeOrder) {
  PayrollBook book = work_order_company();
  // A deduction line's amount 2 goes to the summary's second amount.
  book.deduction_line(
      1, "000101",
      {.code = 4, .amount1 = 45, .amount2 = 120, .work_order = "WO-2001", .job = "C3", .line_code = 6});
  write(book);
  CostCenterSelection chosen = selection(kWorkOrderAudit);
  std::strcpy(chosen.low_codes, "Y");
  std::strcpy(chosen.codes_7_9, "Y");
  std::strcpy(chosen.summary, "Y");
  const std::vector<std::string> lines = audit(chosen);
  const std::optional<size_t> summary = find_line(lines, "Job Code Summary");
  ASSERT_TRUE(summary);
  EXPECT_EQ(lines[*summary - 1].substr(0, 8), "12.22.26") << "a page of its own";
  EXPECT_EQ(last_word(lines[*summary - 1]), "3") << "after the two work orders' pages";
  // A1: 1 + 2 + 4 hours at 10.00 and the voided 32 hours of line code 8, which count;
  // the voided 64 add nothing, hours or amount; the 16 hours of line code 9 are never
  // summed. B2: 8 hours. C3: the deduction's 120.00.
  EXPECT_EQ(words(lines[*summary + 3]), (Words{"A1", "39.0000", "390.00", "0.00"}));
  EXPECT_EQ(words(lines[*summary + 4]), (Words{"B2", "8.0000", "80.00", "0.00"}));
  EXPECT_EQ(words(lines[*summary + 5]), (Words{"C3", "0.0000", "0.00", "120.00"}));
  EXPECT_EQ(lines[*summary + 6], "");
  EXPECT_FALSE(dir.exists(work_path("ZPAY07W2.DAT"))) << "the summary file is deleted";
}

TEST_F(CostCenterAuditTest, ADetailLineThatNoLongerFitsStartsAPageWithTheHeadingAndItsCaptions) {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t header = book.header(alice, "000101", "12.18.26");
  for (int k = 0; k < 70; ++k) book.pay_line(header, "000101", {.code = 1, .hours = 1, .rate = 10});
  write(book);
  const std::vector<std::string> lines = audit(selection(kCostCenterAudit));
  // 66 lines a page, 6 kept free: heading 3, employee 2, captions 1, then the lines
  // while two lines are left, room for a line and its captions: 53 of them.
  ASSERT_GE(lines.size(), 2u * 66);
  EXPECT_EQ(count_lines(std::vector<std::string>(lines.begin(), lines.begin() + 66), "001 "), 53u);
  EXPECT_EQ(first_word(lines[58]), "001");
  EXPECT_EQ(lines[59], "");
  EXPECT_EQ(lines[66 + 1], "Cost Center Audit     MACH     Machine Shop");
  EXPECT_EQ(first_word(lines[66 + 3]), "Cd") << "the captions come along";
  EXPECT_EQ(first_word(lines[66 + 4]), "001");
  EXPECT_EQ(words_after(lines, "Report Totals", 1).at(1), "70.0000");
}

TEST_F(CostCenterAuditTest, HoursAndMinutesAddAsMinutesAndPriceAsDecimalHours) {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t header = book.header(alice, "000101", "12.18.26");
  book.pay_line(header, "000101", {.code = 1, .hours = 7.30, .rate = 20});  // 7 h 30 min: 150.00
  book.pay_line(header, "000101", {.code = 1, .hours = 0.45, .rate = 20});  // 45 min: 15.00
  write(book);
  set_control_byte(26, 1);  // hours hold minutes
  set_control_byte(27, 1);  // and print as hours and minutes
  const std::vector<std::string> lines = audit(selection(kCostCenterAudit));
  EXPECT_EQ(words_after(lines, "Employee 000101", 2),
            (Words{"001", "0:00", "0:00", "7:30", "20.0000", "150.00"}));
  EXPECT_EQ(words_after(lines, "Report Totals", 1),
            (Words{"Hours", "8:15", "Units", "0.000", "Pay", "Amount", "165.00"}));
}

TEST_F(CostCenterAuditTest, TheSelectionChoosesTheLinesOfItsRanges) {
  PayrollBook book = small_company();
  // Posted in 2027: within the default range, which ends on 31 December 2099.
  const int32_t late = book.header(1, "000101", "01.05.27");
  book.pay_line(late, "000101", {.code = 3, .hours = 1, .rate = 1});
  // A line without a header, and one without an employee number.
  book.pay_line(0, "000101", {.code = 1, .hours = 1, .rate = 1});
  book.pay_line(1, "", {.code = 1, .hours = 1, .rate = 1});
  write(book);
  struct Case {
    const char* what;
    void (*change)(CostCenterSelection&);
    int32_t keys;
  } cases[] = {
      {"the defaults", [](CostCenterSelection&) {}, 8},
      {"cost centers to LAB", [](CostCenterSelection& s) { std::strcpy(s.key_to, "LAB"); }, 2},
      {"employees from 000102", [](CostCenterSelection& s) { std::strcpy(s.employee_from, "000102"); }, 3},
      {"employees to 000101", [](CostCenterSelection& s) { std::strcpy(s.employee_to, "000101"); }, 5},
      {"pay codes 2 to 5", [](CostCenterSelection& s) { s.pay_from = 2, s.pay_to = 5; }, 4},
      {"no deductions", [](CostCenterSelection& s) { s.deduction_from = 5; }, 7},
      {"posted up to 12.31.26", [](CostCenterSelection& s) { s.date_to = values::date_to_days("12.31.26"); },
       7},
      {"posted from 01.01.27", [](CostCenterSelection& s) { s.date_from = values::date_to_days("01.01.27"); },
       1},
  };
  open_program_files();
  for (const Case& c : cases) {
    CostCenterSelection chosen = selection(kCostCenterAudit);
    c.change(chosen);
    uint8_t header[cost_center_header::kSize] = {};
    int16_t handle = -1;
    int32_t written = 0;
    ASSERT_EQ(extract_only(
                  {cost_center_header::kSize, cost_center_key::kSize, "PZPAY10"}, header,
                  [&](int16_t work, int32_t& count) {
                    return extract_cost_center_keys(chosen, files, work, count);
                  },
                  handle, written),
              0);
    EXPECT_EQ(written, c.keys) << c.what;
    if (handle >= 0) files::fs_close(handle);
  }
  CostCenterSelection defaults = selection(kCostCenterAudit);
  EXPECT_EQ(defaults.date_to, 73049) << "12.31.99, 31 December 2099";
  EXPECT_STREQ(defaults.key_from, "        ");
  EXPECT_STREQ(defaults.key_to, "zzzzzzzz");
  EXPECT_STREQ(defaults.employee_to, "zzzzzz");
  EXPECT_EQ(defaults.pay_to, 99);
}

// One employee's two pay lines: ADMIN 8 h x 20.00, then MACH 2 h x 20.00 (the line
// record 2).
PayrollBook one_employee_in_two_cost_centers() {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  book.department("ADMIN", "Administration");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t h1 = book.header(alice, "000101", "12.18.26");
  book.pay_line(h1, "000101", {.department = "ADMIN", .code = 1, .hours = 8, .rate = 20});
  book.pay_line(h1, "000101", {.department = "MACH", .code = 1, .hours = 2, .rate = 20});
  return book;
}

// A cost center whose only line is deleted after the sort prints nothing: no second
// block of zero totals under the cost center before it.
TEST_F(CostCenterAuditTest, AKeyWhoseLinesAreGonePrintsNothing) {
  write(one_employee_in_two_cost_centers());
  const int32_t gone = 2;
  const std::vector<std::string> lines = audit(selection(kCostCenterAudit), 1, [&] {
    int32_t record = gone;
    ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, files.lines, 'D'), 0);
  });
  EXPECT_EQ(lines.size(), 66u) << "ADMIN's page alone";
  EXPECT_EQ(count_lines(lines, "Total Cost Center"), 1u);
  EXPECT_EQ(words_after(lines, "Total Cost Center", 0), (Words{"Total", "Cost", "Center", "ADMIN"}));
  EXPECT_EQ(words_after(lines, "Report Totals", 1),
            (Words{"Hours", "8.0000", "Units", "0.000", "Pay", "Amount", "160.00"}));
}

// The same employee's lines end one cost center and begin the next: the new page has
// its heading and goes on with the lines, as for the employee's next line of the same
// kind (no second employee heading, no captions).
TEST_F(CostCenterAuditTest, AnEmployeeWhoEndsOneKeyAndBeginsTheNextHasOneHeading) {
  write(one_employee_in_two_cost_centers());
  const std::vector<std::string> lines = audit(selection(kCostCenterAudit));
  ASSERT_EQ(lines.size(), 2u * 66);
  EXPECT_EQ(count_lines(lines, "Employee 000101"), 1u);
  EXPECT_EQ(lines[66 + 1], "Cost Center Audit     MACH     Machine Shop");
  EXPECT_EQ(words(lines[66 + 3]), (Words{"001", "0.0000", "0.0000", "2.0000", "20.0000", "40.00"}));
  EXPECT_EQ(words_after(lines, "   Pay Total", 0, 66),
            (Words{"Pay", "Total", "Base", "40.00", "2.0000", "40.00"}));
}

// The job code summary adds its amounts as they are and rounds where it prints: two
// lines of 0.005 come to 0.01 (rounded at each addition they came to 0.02).
TEST_F(CostCenterAuditTest, TheJobCodeSummaryRoundsWhereItPrints) {
  PayrollBook book;
  book.department("MACH", "Machine Shop");
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t h1 = book.header(alice, "000101", "12.18.26");
  for (int i = 0; i < 2; ++i)
    book.pay_line(h1, "000101",
                  {.code = 1, .hours = 1, .rate = 0.005, .rule = "N", .work_order = "WO-1001", .job = "A1"});
  write(book);
  CostCenterSelection chosen = selection(kWorkOrderAudit);
  std::strcpy(chosen.low_codes, "Y");
  std::strcpy(chosen.summary, "Y");
  const std::vector<std::string> lines = audit(chosen);
  const std::optional<size_t> summary = find_line(lines, "Job Code Summary");
  ASSERT_TRUE(summary);
  EXPECT_EQ(words(lines[*summary + 3]), (Words{"A1", "2.0000", "0.01", "0.00"}));
}

}  // namespace
}  // namespace audit
