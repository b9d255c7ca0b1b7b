// The listings that print straight from the files (the cost-center listing with the
// department chains of files 16 and 17, the workers' compensation codes) and the union
// listing through its work file, sorted or not, on records worked out by hand.
#include <gtest/gtest.h>

#include "audit/audit_fixture.h"
#include "audit/zpay11/code_listing.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/zpay10/cost_center_listing.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/zpay11/union_listing.h"
#include "audit/work_file_layout.h"
#include "runtime/arena.h"

namespace audit {
namespace {

// Prints the cost-center, compensation code and union listings from small hand-made payroll books
// and compares the printed lines by position and by word. A test writes its book to disk, opens
// the files the listing reads, then goes through prepare_report, the print function and
// finish_report in that order, and the last returns the lines. The union listing first extracts
// its records into a work file, which can pass through the sort before it prints. Expected line
// numbers follow the layouts, so a section that gains or loses a line shifts many checks at once.
constexpr const char* kReport = "LISTING.TXT";
using Words = std::vector<std::string>;

// A pay code total (file 17): hours and the first amount of each period.
kit::FieldMap pay_total(int16_t pay_code, int32_t next, double period_hours, double period_amount) {
  return {{6, int64_t{next}},       {309, int64_t{pay_code}}, {310, period_hours},
          {311, period_amount},     {315, period_hours * 3},  {316, period_amount * 3},
          {320, period_hours * 12}, {321, period_amount * 12}};
}

// MACH: pay codes 1 (40 h, 800.00) and 2 (5 h, 150.00), deduction 4 (45.00 / 120.00
// a period); ADMIN: pay code 5 (80 h, 1600.00); SALES: nothing. The quarter holds
// three periods, the year twelve.
PayrollBook listing_company() {
  // Records count from 1 in the order they are added, and the chain heads depend on it. The last
  // argument of department() is its first record in file 17, the one before it its first in file
  // 16: MACH starts at 1 in both, ADMIN has no deductions and starts at pay record 3.
  PayrollBook book;
  book.department("MACH", "Machine Shop", 1, 1);
  book.department("ADMIN", "Administration", 0, 3);
  book.department("SALES", "Sales");
  // Record 1 links to 2, which ends MACH's chain; record 3 is ADMIN's whole chain. A record
  // inserted before these would shift every number.
  book.add(17, pay_total(1, 2, 40, 800));
  book.add(17, pay_total(2, 0, 5, 150));
  book.add(17, pay_total(5, 0, 80, 1600));
  // Two amounts for each span: 45 / 120 for the period, three times that (135 / 360) for the
  // quarter and twelve times (540 / 1440) for the year.
  book.add(16, {{6, int64_t{0}},
                {294, int64_t{4}},
                {295, 45.0},
                {296, 120.0},
                {297, 135.0},
                {298, 360.0},
                {299, 540.0},
                {300, 1440.0}});
  // A name belongs to the code equal to its record number, so the order matters: the fifth text,
  // Salary, prints for pay code 5, and the fourth deduction text for deduction 4.
  for (const char* text : {"Regular", "Overtime", "Double time", "Tips", "Salary"})
    book.add(5, {{108, std::string(text)}});
  for (const char* text :
       {"Federal withholding", "State withholding", "Social security", "Medical insurance"}) {
    book.add(6, {{108, std::string(text)}});
  }
  return book;
}

class ListingsTest : public AuditTest {
 protected:
  // The print status is checked with EXPECT because ASSERT can't be used in a function that
  // returns a value; a failed listing is therefore reported and its lines are still returned.
  std::vector<std::string> cost_center_listing(const CostCenterSelection& chosen) {
    open_files({1, 2, 5, 6, 11, 12, 13, 14, 16, 17});
    prepare_report(10, 1, kReport);
    EXPECT_EQ(print_cost_center_listing(chosen, files, heading, false, report_device, report_run), 0);
    return finish_report(kReport);
  }
  CostCenterSelection listing_defaults() {
    CostCenterSelection s;
    reset_cost_center_selection(s, kCostCenterAudit, 99, 99);
    return s;
  }
};

TEST_F(ListingsTest, TheCostCenterListingWalksTheDepartmentsAndTheirChains) {
  write(listing_company());
  const std::vector<std::string> lines = cost_center_listing(listing_defaults());
  EXPECT_EQ(lines[1], "Cost Center Totals");
  // In code order: ADMIN, MACH, SALES.
  const std::optional<size_t> admin = find_line(lines, "Cost Center ADMIN");
  const std::optional<size_t> mach = find_line(lines, "Cost Center MACH");
  const std::optional<size_t> sales = find_line(lines, "Cost Center SALES");
  // The positions are dereferenced from here on, so a heading that was not found must end the
  // test.
  ASSERT_TRUE(admin && mach && sales);
  EXPECT_LT(*admin, *mach);
  EXPECT_LT(*mach, *sales);
  // ADMIN's single pay code prints without a department total.
  EXPECT_EQ(words(lines[*admin + 2]), (Words{"005", "Salary"}));
  EXPECT_EQ(words(lines[*admin + 3]), (Words{"Period", "80.0000", "1600.00", "0.00", "0.00", "0.00"}));
  // ADMIN takes its heading, the captions and four lines for the pay code (name, period, quarter,
  // to date), six in all. MACH's heading is the second line of its section, which gives 7; a
  // department total would push it further down.
  EXPECT_EQ(*mach, *admin + 7);
  // MACH: two pay codes and their total; one deduction, without a total.
  EXPECT_EQ(words(lines[*mach + 2]), (Words{"001", "Regular"}));
  EXPECT_EQ(words(lines[*mach + 6]), (Words{"002", "Overtime"}));
  EXPECT_EQ(lines[*mach + 10], "  Cost Center Pay Totals");
  // 40 + 5 = 45 hours and 800 + 150 = 950.00. The quarter is three times this and the year twelve
  // times, 540 hours and 11400.00.
  EXPECT_EQ(words(lines[*mach + 11]), (Words{"Period", "45.0000", "950.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[*mach + 12]), (Words{"Quarter", "135.0000", "2850.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[*mach + 13]), (Words{"To", "Date", "540.0000", "11400.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(first_word(lines[*mach + 14]), "Deduction");
  EXPECT_EQ(words(lines[*mach + 15]), (Words{"004", "Medical", "insurance"}));
  EXPECT_EQ(words(lines[*mach + 18]), (Words{"To", "Date", "540.00", "1440.00"}));
  EXPECT_EQ(*sales, *mach + 20) << "no deduction total, and SALES has nothing";
  // The report: every pay code and deduction.
  const std::optional<size_t> pay = find_line(lines, "  Report Pay Totals");
  ASSERT_TRUE(pay);
  // MACH's 45 hours and 950.00 plus ADMIN's 80 hours and 1600.00. Over the year, 125 x 12 = 1500
  // hours and 2550 x 12 = 30600.00.
  EXPECT_EQ(words(lines[*pay + 1]), (Words{"Period", "125.0000", "2550.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[*pay + 3]), (Words{"To", "Date", "1500.0000", "30600.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(lines[*pay + 4], "  Report Deduction Totals");
  EXPECT_EQ(words(lines[*pay + 5]), (Words{"Period", "45.00", "120.00"}));
}

TEST_F(ListingsTest, TotalsOnlyAndRangesInTheCostCenterListing) {
  write(listing_company());
  CostCenterSelection chosen = listing_defaults();
  chosen.detail[0] = 'Y';
  // Pay code 1 heads MACH's chain but falls below the range, so only code 2 may reach the total.
  chosen.pay_from = 2;
  // "ADMIN" sorts below "B" and "MACH" above it, so one department drops out by its key.
  std::strcpy(chosen.key_from, "B");
  const std::vector<std::string> lines = cost_center_listing(chosen);
  EXPECT_FALSE(find_line(lines, "Cost Center ADMIN")) << "below the range";
  const std::optional<size_t> mach = find_line(lines, "Cost Center MACH");
  ASSERT_TRUE(mach);
  // Totals only: a total even of one entry (pay code 2 alone is in the range).
  EXPECT_EQ(lines[*mach + 1], "  Cost Center Pay Totals");
  EXPECT_EQ(words(lines[*mach + 2]), (Words{"Period", "5.0000", "150.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(lines[*mach + 5], "  Cost Center Deduction Totals");
  EXPECT_FALSE(find_line(lines, "  001")) << "no entry prints";
  EXPECT_FALSE(find_line(lines, "  Pay Code"));
}

// The pay code totals add their amounts as they are and round where they print: two
// entries of 0.005 come to 0.01 (rounded at each addition they came to 0.02). The
// deduction totals are rounded after every addition: 0.005 + 0.005 is 0.02 there.
TEST_F(ListingsTest, PayCodeTotalsRoundWhereTheyPrintDeductionTotalsAtEveryAddition) {
  PayrollBook book;
  book.department("MACH", "Machine Shop", 1, 1);
  // Unrounded, the two amounts add up to 0.010, which prints as 0.01.
  book.add(17, pay_total(1, 2, 1, 0.005));
  book.add(17, pay_total(2, 0, 1, 0.005));
  // Rounded half up each time, the total goes from 0.005 to 0.01, then from 0.015 to 0.02. Field
  // 296 is left out and its total prints as 0.00.
  book.add(16, {{6, int64_t{2}}, {294, int64_t{1}}, {295, 0.005}});
  book.add(16, {{6, int64_t{0}}, {294, int64_t{2}}, {295, 0.005}});
  for (const char* text : {"Regular", "Overtime"}) book.add(5, {{108, std::string(text)}});
  for (const char* text : {"Federal withholding", "State withholding"})
    book.add(6, {{108, std::string(text)}});
  write(book);
  CostCenterSelection chosen = listing_defaults();
  chosen.detail[0] = 'Y';
  const std::vector<std::string> lines = cost_center_listing(chosen);
  const std::optional<size_t> pay = find_line(lines, "  Cost Center Pay Totals");
  ASSERT_TRUE(pay);
  EXPECT_EQ(words(lines[*pay + 1]), (Words{"Period", "2.0000", "0.01", "0.00", "0.00", "0.00"}));
  const std::optional<size_t> deductions = find_line(lines, "  Cost Center Deduction Totals");
  ASSERT_TRUE(deductions);
  EXPECT_EQ(words(lines[*deductions + 1]), (Words{"Period", "0.02", "0.00"}));
}

TEST_F(ListingsTest, ACostCenterThatRunsOnRepeatsItsHeadingOnTheNextPage) {
  PayrollBook book;
  book.department("MACH", "Machine Shop", 0, 1);
  // Each record number equals its pay code, so code + 1 is the next link and code 15 ends the
  // chain.
  for (int16_t code = 1; code <= 15; ++code) book.add(17, pay_total(code, code < 15 ? code + 1 : 0, 1, 10));
  for (int16_t code = 1; code <= 15; ++code) book.add(5, {{108, "Code " + std::to_string(code)}});
  write(book);
  const std::vector<std::string> lines = cost_center_listing(listing_defaults());
  // 60 lines a page: heading 3, department 2, captions 1, then 13 pay codes of 4 lines.
  ASSERT_GT(lines.size(), 66u);
  EXPECT_EQ(count_lines(std::vector<std::string>(lines.begin(), lines.begin() + 66), "Cost Center MACH"), 1u);
  EXPECT_EQ(lines[66 + 1], "Cost Center Totals");
  EXPECT_EQ(lines[66 + 4], "Cost Center MACH     Machine Shop") << "the department's heading again";
  // The captions do not come again on the second page: the pay code stands directly under the
  // department's heading, where the first page has the captions between them.
  EXPECT_EQ(words(lines[66 + 5]), (Words{"014", "Code", "14"}));
}

// Workers' compensation codes and, after them in the index, the union entries.
PayrollBook code_company() {
  PayrollBook book;
  // Fields 247 to 250 and 90 print in the first column as hours, rate, gross, premium and limit;
  // 251 and 253 are the second column's hours and gross. The premium fits a rate per hundred of
  // gross: 2000.00 x 4.12 / 100 = 82.40.
  book.add(9, {{241, std::string("3632")},
               {242, std::string("Machine shop")},
               {247, 100.0},
               {248, 4.12},
               {249, 2000.0},
               {250, 82.4},
               {93, 0.0},
               {90, 50000.0},
               {251, 300.0},
               {253, 6000.0}});
  book.add(9, {{241, std::string("8810")},
               {242, std::string("Clerical office")},
               {247, 50.5},
               {248, 0.27},
               {249, 1500.0},
               {250, 4.05},
               {251, 150.0},
               {253, 4500.0}});
  const struct {
    int number;
    const char* code;
    int union_class;
    double hours;
  } unions[] = {{1, "M", 1, 10}, {2, "T", 2, 20}, {3, "M", 1, 30}, {4, "C", 3, 40}};
  // Code M belongs to unions 1 and 3, which are apart in number order and together in code order.
  // The union tests turn on this.
  for (const auto& u : unions) {
    char key[8];
    // "~" sorts above the digits and above "z", which puts these keys after the compensation codes
    // and beyond a range that ends at zzzzzz. The six characters and the terminator fit the eight
    // bytes.
    std::snprintf(key, sizeof key, "~~~%03d", u.number);
    book.add(9, {{241, std::string(key)},
                 {242, "Local " + std::to_string(u.number)},
                 {350, std::string(u.code)},
                 {351, int64_t{u.union_class}},
                 {247, u.hours},
                 {249, u.hours * 10}});
  }
  return book;
}

TEST_F(ListingsTest, TheCodeListingEndsBeforeTheUnionEntries) {
  write(code_company());
  open_files({1, 2, 9, 10, 13, 14});
  CompensationSelection chosen;
  reset_compensation_selection(chosen);
  prepare_report(11, 1, kReport);
  ASSERT_EQ(print_code_listing(chosen, files, heading, false, report_device, report_run), 0);
  const std::vector<std::string> lines = finish_report(kReport);
  EXPECT_EQ(lines[1], "Workers' Compensation Codes");
  EXPECT_EQ(words(lines[4]), (Words{"3632", "Machine", "shop"}));
  // One column per period, one row per figure.
  EXPECT_EQ(words(lines[5]), (Words{"Hours", "100.0000", "300.0000", "0.0000"}));
  EXPECT_EQ(words(lines[6]), (Words{"Rate", "4.12000", "0.00000", "0.00000"}));
  EXPECT_EQ(words(lines[7]), (Words{"Gross", "2000.00", "6000.00", "0.00"}));
  EXPECT_EQ(words(lines[8]), (Words{"Premium", "82.40", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[10]), (Words{"Limit", "50000.00", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[11]), (Words{"8810", "Clerical", "office"}));
  EXPECT_FALSE(find_line(lines, "~~~")) << "no union entry with the default to-code zzzzzz";
  const std::optional<size_t> totals = find_line(lines, "Report Totals");
  ASSERT_TRUE(totals);
  EXPECT_EQ(*totals, 19u);
  EXPECT_EQ(words(lines[*totals + 1]), (Words{"Hours", "150.5000", "450.0000", "0.0000"}));
  // The rate row is added up like the others: 4.12 + 0.27 = 4.39. The limit stays 50000.00 because
  // the second code has none.
  EXPECT_EQ(words(lines[*totals + 2]), (Words{"Rate", "4.39000", "0.00000", "0.00000"}));
  EXPECT_EQ(words(lines[*totals + 3]), (Words{"Gross", "3500.00", "10500.00", "0.00"}));
  EXPECT_EQ(words(lines[*totals + 4]), (Words{"Premium", "86.45", "0.00", "0.00"}));
  EXPECT_EQ(words(lines[*totals + 6]), (Words{"Limit", "50000.00", "0.00", "0.00"}));
}

// The listings print straight from the files and can be asked for again and again in
// one run of the program: a listing printed again takes nothing more from the arena.
TEST_F(ListingsTest, AListingPrintedAgainInOneRunTakesNothingMoreFromTheArena) {
  PayrollBook book = listing_company();
  const PayrollBook codes = code_company();
  // Takes over file 9 from the other book, so that one set of files serves both listings.
  book.records.files[9] = codes.records.files.at(9);
  write(book);
  // Opened once for all rounds; only the report is prepared and finished anew each time.
  open_files({1, 2, 5, 6, 9, 10, 11, 12, 13, 14, 16, 17});
  CompensationSelection code_range;
  reset_compensation_selection(code_range);
  uint32_t after_first = 0;
  for (int round = 0; round < 20; ++round) {
    prepare_report(10, 1, kReport);
    ASSERT_EQ(print_cost_center_listing(listing_defaults(), files, heading, false, report_device, report_run),
              0);
    ASSERT_FALSE(finish_report(kReport).empty());
    prepare_report(11, 1, kReport);
    ASSERT_EQ(print_code_listing(code_range, files, heading, false, report_device, report_run), 0);
    ASSERT_FALSE(finish_report(kReport).empty());
    // Taken after both listings have printed once, so whatever the first use needs from the arena
    // is allowed; from the second round on, the figure must not move.
    if (round == 0) after_first = runtime::arena_bytes_in_use();
    ASSERT_EQ(runtime::arena_bytes_in_use(), after_first) << "round " << round;
  }
}

class UnionListingTest : public ListingsTest {
 protected:
  // The union listing's extraction; sorted through the sort program when `sorted`.
  std::vector<std::string> union_listing(const UnionSelection& chosen, bool sorted) {
    open_files({1, 2, 9, 10, 13, 14});
    uint8_t bytes[compensation_header::kSize] = {};
    CompensationHeader header;
    header.report_format = 1;
    encode_compensation_header(header, bytes);
    set_compensation_work_kind(bytes, kUnionListingRecords);
    // Header size, record size and the program to go on with after the sort. extract_and_sort
    // hands the last two to the sort; extract_only does not use them.
    const WorkFileKind kind{compensation_header::kSize, union_record::kSize, "PZPAY11"};
    const KeyWriter write = [&](int16_t handle, int32_t& written) {
      return extract_union_records(chosen, files, handle, written);
    };
    int16_t work = -1;
    if (sorted) {
      // The handover to the sort leaves the program through this exception, so extract_and_sort
      // doesn't return here. With nothing selected it would return 0 without throwing, so a sorted
      // run needs at least one record.
      EXPECT_THROW(extract_and_sort(kind, bytes, write), shell::ProgramLeave);
      run_next_program();
      open_files({1, 2, 9, 10, 13, 14});
      work = open_work_file();
      // Reads the header back from the sorted file, since the key count for printing is taken from
      // `bytes`.
      EXPECT_EQ(read_work_header(work, bytes, sizeof bytes), 0);
    } else {
      int32_t written = 0;
      // Leaves the work file open in `work` and the count in `bytes`, so it can be printed at
      // once.
      EXPECT_EQ(extract_only(kind, bytes, write, work, written), 0);
      EXPECT_FALSE(dir.exists(work_path("WORK07.DAT"))) << "no sort job";
    }
    // With nothing selected, extract_only reports success but has deleted the file and set the
    // handle to -1.
    if (work < 0) return {};
    WorkKeys records(work, work_file_key_count(bytes), union_record::kSize);
    prepare_report(11, 1, kReport);
    EXPECT_EQ(print_union_listing(records, files, heading, false, report_device, report_run), 0);
    // Only closes the work file; unlike print_work_file, this helper does not delete it
    // afterwards.
    files::fs_close(work);
    return finish_report(kReport);
  }
  UnionSelection defaults() {
    UnionSelection s;
    reset_union_selection(s);
    return s;
  }
  // The union number and code of every entry line, in order.
  static std::vector<std::string> entries(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      const std::vector<std::string> w = words(line);
      // An entry is indented by two blanks and starts with a one-digit union number, so "  1 M
      // ..." gives "1M", while rows such as Hours fail the length test. Numbers of two digits
      // would not be found. The cast is needed because isdigit is undefined for negative values.
      if (w.size() >= 2 && line.rfind("  ", 0) == 0 && w[0].size() == 1 &&
          std::isdigit(static_cast<unsigned char>(w[0][0]))) {
        found.push_back(w[0] + w[1]);
      }
    }
    return found;
  }
};

TEST_F(UnionListingTest, InUnionNumberOrderWithoutTheSort) {
  write(code_company());
  const std::vector<std::string> lines = union_listing(defaults(), false);
  EXPECT_EQ(entries(lines), (Words{"1M", "2T", "3M", "4C"}));
  EXPECT_FALSE(find_line(lines, "Total of Union Code")) << "no code has two entries in a row";
  const std::optional<size_t> totals = find_line(lines, "Report Totals");
  ASSERT_TRUE(totals);
  // 10 + 20 + 30 + 40 = 100 hours, and the gross is ten times that.
  EXPECT_EQ(words(lines[*totals + 1]), (Words{"Hours", "100.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(words(lines[*totals + 3]), (Words{"Gross", "1000.00", "0.00", "0.00"}));
}

TEST_F(UnionListingTest, SortedByUnionCodeWithTheTotalsOfACodeOfTwoEntries) {
  write(code_company());
  const std::vector<std::string> lines = union_listing(defaults(), true);
  // C, M, T by code, and within M union 1 before union 3.
  EXPECT_EQ(entries(lines), (Words{"4C", "1M", "3M", "2T"}));
  ASSERT_EQ(count_lines(lines, "Total of Union Code"), 1u);
  const std::optional<size_t> total = find_line(lines, "Total of Union Code");
  // The total carries the name of the code's last entry, Local 3.
  EXPECT_EQ(words(lines[*total]), (Words{"Total", "of", "Union", "Code", "M", "Local", "3"}));
  // Unions 1 and 3 together: 10 + 30 = 40 hours and 100 + 300 = 400.00.
  EXPECT_EQ(words(lines[*total + 1]), (Words{"Hours", "40.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(words(lines[*total + 3]), (Words{"Gross", "400.00", "0.00", "0.00"}));
  EXPECT_LT(*total, *find_line(lines, "  2")) << "before the next code's entry";
}

TEST_F(UnionListingTest, TheSelectionOfNumbersClassesAndCodes) {
  write(code_company());
  // Each case starts from the defaults again, so a single limit decides its result.
  UnionSelection chosen = defaults();
  chosen.number_from = 2;
  EXPECT_EQ(entries(union_listing(chosen, false)), (Words{"2T", "3M", "4C"}));
  chosen = defaults();
  chosen.class_to = 1;
  EXPECT_EQ(entries(union_listing(chosen, false)), (Words{"1M", "3M"}));
  chosen = defaults();
  // C and M sort below "N", so only T is left.
  std::strcpy(chosen.code_from, "N");
  EXPECT_EQ(entries(union_listing(chosen, false)), (Words{"2T"}));
  chosen = defaults();
  // The lowest union number is 1, so no entry can pass.
  chosen.number_to = 0;
  EXPECT_EQ(union_listing(chosen, false).size(), 0u) << "nothing selected: no work file, nothing printed";
  EXPECT_FALSE(dir.exists(work_path("ZPAY07WK.DAT")));
}

}  // namespace
}  // namespace audit
