// The workers' compensation audit on a small company whose figures are worked out by
// hand: each code on its own page, the employees' groups of lines and when their
// totals print, the codes' and the report's totals, read back from the report file.
#include "audit/zpay11/compensation_audit.h"

#include <gtest/gtest.h>

#include <functional>

#include "audit/audit_fixture.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file_layout.h"

namespace audit {
namespace {

constexpr const char* kReport = "WCAUDIT.TXT";
using Words = std::vector<std::string>;

//   3632  000101 Alice   pay 1   8 h x 20.00   160.00   (one pay line: no group total)
//                        ded 4   45.00 / 120.00 (MACH)
//                        ded 5   50.00 /  25.00 (no department: counted, not printed)
//         000102 Bruno   pay 1   2 h x 10.00    20.00
//                        pay 2   3 h x 10.00    30.00   (group total 5 h, 50.00)
//         000201 Carmen  pay 1   1 h x 10.00    10.00
//   8810  000201 Carmen  pay 5   40 h flat     800.00
//                        pay 1   10 h x 20.00 (voided header: adds nothing)
PayrollBook compensation_company() {
  PayrollBook book;
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  const int32_t bruno = book.employee("000102", "Becker, Bruno");
  const int32_t carmen = book.employee("000201", "Castillo, Carmen");
  book.add(9, {{241, std::string("3632")}, {242, std::string("Machine shop")}});
  book.add(9, {{241, std::string("8810")}, {242, std::string("Clerical office")}});
  const int32_t h1 = book.header(alice, "000101", "12.18.26");
  const int32_t h2 = book.header(bruno, "000102", "12.18.26");
  const int32_t h3 = book.header(carmen, "000201", "12.18.26");
  const int32_t voided = book.header(carmen, "000201", "12.18.26", "*VOIDED*");
  book.pay_line(h1, "000101", {.cost_code = "3632", .code = 1, .hours = 8, .rate = 20});
  book.deduction_line(h1, "000101",
                      {.department = "MACH", .cost_code = "3632", .code = 4, .amount1 = 45, .amount2 = 120});
  book.deduction_line(h1, "000101",
                      {.department = "", .cost_code = "3632", .code = 5, .amount1 = 50, .amount2 = 25});
  book.pay_line(h2, "000102", {.cost_code = "3632", .code = 1, .hours = 2, .rate = 10});
  book.pay_line(h2, "000102", {.cost_code = "3632", .code = 2, .hours = 3, .rate = 10});
  book.pay_line(h3, "000201", {.cost_code = "3632", .code = 1, .hours = 1, .rate = 10});
  book.pay_line(
      h3, "000201",
      {.department = "ADMIN", .cost_code = "8810", .code = 5, .hours = 40, .rate = 800, .rule = "N"});
  book.pay_line(voided, "000201",
                {.department = "ADMIN", .cost_code = "8810", .code = 1, .hours = 10, .rate = 20});
  // No cost code: not in the audit.
  book.pay_line(h3, "000201", {.department = "ADMIN", .cost_code = "", .code = 1, .hours = 99, .rate = 1});
  return book;
}

class CompensationAuditTest : public AuditTest {
 protected:
  // `after_sort` runs on the program's files between the sort and the print.
  std::vector<std::string> audit(const CompensationSelection& chosen,
                                 const std::function<void()>& after_sort = {}) {
    open_files({1, 2, 9, 10, 13, 14});
    CompensationHeader header;
    header.report_format = 1;
    uint8_t bytes[compensation_header::kSize];
    encode_compensation_header(header, bytes);
    set_compensation_work_kind(bytes, kCompensationAuditRecords);
    EXPECT_THROW(extract_and_sort({compensation_header::kSize, compensation_key::kSize, "PZPAY11"}, bytes,
                                  [&](int16_t handle, int32_t& written) {
                                    return extract_compensation_keys(chosen, files, handle, written);
                                  }),
                 shell::ProgramLeave);
    run_next_program();
    EXPECT_TRUE(std::string(runtime::next_program_name()).ends_with("ZPAY1102.OVR"))
        << runtime::next_program_name();
    open_files({1, 2, 9, 10, 13, 14});
    if (after_sort) after_sort();
    const int16_t work = open_work_file();
    EXPECT_GE(work, 0);
    EXPECT_EQ(read_work_header(work, bytes, sizeof bytes), 0);
    WorkKeys keys(work, decode_compensation_header(bytes).key_count, compensation_key::kSize);
    prepare_report(11, 1, kReport);
    EXPECT_EQ(print_compensation_audit(keys, files, heading, audit_hours_flags().minutes, report_device,
                                       report_run),
              0);
    files::fs_close(work);
    return finish_report(kReport);
  }
  CompensationSelection defaults() {
    CompensationSelection s;
    reset_compensation_selection(s);
    return s;
  }
};

TEST_F(CompensationAuditTest, EachCodeOnItsOwnPageWithItsEmployeesGroupsAndTotals) {
  write(compensation_company());
  const std::vector<std::string> lines = audit(defaults());

  ASSERT_EQ(lines.size(), 2u * 66);
  EXPECT_EQ(lines[1], "Workers' Compensation Audit   Code 3632   Machine shop");
  EXPECT_EQ(lines[66 + 1], "Workers' Compensation Audit   Code 8810   Clerical office");
  EXPECT_EQ(last_word(lines[66]), "2");

  // Alice: one pay line and no pay total; her deduction with a department prints,
  // the one without does not, and both are in the deduction total.
  const std::optional<size_t> alice = find_line(lines, "Employee 000101");
  ASSERT_TRUE(alice);
  EXPECT_EQ(words(lines[*alice + 2]),
            (Words{"001", "12.18.26", "0.0000", "0.0000", "8.0000", "20.0000", "160.00", "MACH"}));
  EXPECT_EQ(first_word(lines[*alice + 3]), "Cd") << "the deduction captions, no pay total";
  EXPECT_EQ(words(lines[*alice + 4]), (Words{"004", "MACH", "45.00", "120.00"}));
  EXPECT_EQ(words(lines[*alice + 5]), (Words{"Deduction", "Total", "95.00", "145.00"}));

  // Bruno's two pay lines print their total, of his lines alone: Alice's single pay
  // line was not carried into it. It prints before Carmen's heading.
  const std::optional<size_t> bruno = find_line(lines, "Employee 000102");
  ASSERT_TRUE(bruno);
  EXPECT_EQ(words(lines[*bruno + 4]), (Words{"Pay", "Total", "5.0000", "50.00"}));
  const std::optional<size_t> carmen = find_line(lines, "Employee 000201");
  ASSERT_TRUE(carmen);
  EXPECT_EQ(*carmen, *bruno + 6);
  EXPECT_EQ(first_word(lines[*carmen + 1]), "001") << "the same kind goes on without captions";

  const std::optional<size_t> code = find_line(lines, "Total of Code 3632");
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, *carmen + 3) << "Carmen's single line has no total";
  EXPECT_EQ(words(lines[*code + 1]),
            (Words{"Hours", "14.0000", "Units", "0.000", "Pay", "Amount", "220.00"}));
  EXPECT_EQ(words(lines[*code + 2]), (Words{"Amount", "1", "95.00", "Amount", "2", "145.00"}));

  // 8810: Carmen again, with the voided line printed but not added.
  const std::optional<size_t> second = find_line(lines, "Employee 000201", 66);
  ASSERT_TRUE(second);
  EXPECT_EQ(first_word(lines[second.value() - 2]), "Cd")
      << "a new code's page brings the captions of its first line";
  EXPECT_EQ(words(lines[*second + 3]), (Words{"Pay", "Total", "40.0000", "800.00"}));
  const std::optional<size_t> second_code = find_line(lines, "Total of Code 8810");
  ASSERT_TRUE(second_code);
  EXPECT_EQ(words(lines[*second_code + 1]),
            (Words{"Hours", "40.0000", "Units", "0.000", "Pay", "Amount", "800.00"}));
  const std::optional<size_t> report = find_line(lines, "Report Totals");
  ASSERT_TRUE(report);
  EXPECT_EQ(words(lines[*report + 1]),
            (Words{"Hours", "54.0000", "Units", "0.000", "Pay", "Amount", "1020.00"}));
  EXPECT_EQ(words(lines[*report + 2]), (Words{"Amount", "1", "95.00", "Amount", "2", "145.00"}));
}

TEST_F(CompensationAuditTest, TheSelectionChoosesCodesEmployeesAndPostingDates) {
  write(compensation_company());
  CompensationSelection chosen = defaults();
  std::strcpy(chosen.code_from, "8000");
  std::vector<std::string> lines = audit(chosen);
  EXPECT_EQ(lines.size(), 66u) << "8810 alone";
  chosen = defaults();
  std::strcpy(chosen.employee_to, "000102");
  lines = audit(chosen);
  EXPECT_EQ(words(lines[*find_line(lines, "Report Totals") + 1]).at(1), "13.0000");
  EXPECT_EQ(defaults().date_to, 73049) << "12.31.99, 31 December 2099";
}

// Codes 3632 and 8810 and Alice's posting, her first line on 3632 (8 h x 20.00).
PayrollBook two_codes_and_a_line(int32_t& header) {
  PayrollBook book;
  const int32_t alice = book.employee("000101", "Abbott, Alice");
  book.add(9, {{241, std::string("3632")}, {242, std::string("Machine shop")}});
  book.add(9, {{241, std::string("8810")}, {242, std::string("Clerical office")}});
  header = book.header(alice, "000101", "12.18.26");
  book.pay_line(header, "000101", {.cost_code = "3632", .code = 1, .hours = 8, .rate = 20});
  return book;
}

// A code whose only line is deleted after the sort prints nothing: no second block of
// code totals (of zeros, under the name of the code before it).
TEST_F(CompensationAuditTest, ACodeWhoseLinesAreGonePrintsNothing) {
  int32_t h1 = 0;
  PayrollBook book = two_codes_and_a_line(h1);
  const int32_t gone = book.pay_line(h1, "000101", {.cost_code = "8810", .code = 1, .hours = 2, .rate = 20});
  write(book);
  const std::vector<std::string> lines = audit(defaults(), [&] {
    int32_t record = gone;
    ASSERT_EQ(storage::record_op(storage::kDataRecordType, record, files.lines, 'D'), 0);
  });
  EXPECT_EQ(count_lines(lines, "Total of Code"), 1u);
  EXPECT_FALSE(find_line(lines, "Total of Code 3632", *find_line(lines, "Total of Code 3632") + 1));
  const std::optional<size_t> report = find_line(lines, "Report Totals");
  ASSERT_TRUE(report);
  EXPECT_EQ(words(lines[*report + 1]),
            (Words{"Hours", "8.0000", "Units", "0.000", "Pay", "Amount", "160.00"}));
}

// A new code whose first line is of another kind than the line before: the heading
// and the captions of the line's kind, then the employee's heading and the captions
// again, as any change of kind prints them (sections 4, 6, 10, 6).
TEST_F(CompensationAuditTest, ANewCodeOfAnotherKindPrintsItsCaptionsAgainUnderTheEmployee) {
  int32_t h1 = 0;
  PayrollBook book = two_codes_and_a_line(h1);
  book.deduction_line(h1, "000101",
                      {.department = "ADMIN", .cost_code = "8810", .code = 4, .amount1 = 45, .amount2 = 120});
  write(book);
  const std::vector<std::string> lines = audit(defaults());
  ASSERT_GE(lines.size(), 66u + 9);
  EXPECT_EQ(lines[66 + 1], "Workers' Compensation Audit   Code 8810   Clerical office");
  const std::vector<std::string> page(lines.begin() + 66 + 3, lines.begin() + 66 + 9);
  EXPECT_EQ(first_word(page[0]), "Cd") << "the captions under the heading";
  EXPECT_EQ(page[1], "");
  EXPECT_EQ(page[2], "Employee 000101 Abbott, Alice");
  EXPECT_EQ(words(page[3]), (Words{"Cd", "Dept", "Amount", "1", "Amount", "2"}))
      << "and again under the employee";
  EXPECT_EQ(words(page[4]), (Words{"004", "ADMIN", "45.00", "120.00"}));
}

}  // namespace
}  // namespace audit
