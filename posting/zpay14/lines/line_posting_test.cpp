// Lines of the interactive posting on a small payroll company: where they go, what the
// header's totals become, the merge of an identical deduction line, and that a line
// that does not get in (or a station that stops between the writes) leaves the header's
// totals as they were.
#include "posting/zpay14/lines/line_posting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "files/open_file_table.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "tests/support/payroll_fixture.h"
#include "tests/support/storage_fixture.h"

namespace posting {

using namespace payroll::fields;
namespace {

using kit::FieldMap;
using test_support::PayrollFixture;
using test_support::PayrollSetup;
using test_support::read_data_record;
using test_support::records_in_use;

constexpr int32_t kFriday = 46028;

// Employee 1 with header 1; the header holds pay line 1 (code 1) and deduction lines 2
// (deduction 2, department "ADMIN"), 3 (4, "ADMIN") and 4 (4, "SHIP"), with gross 400
// and net 300.
PayrollSetup company(int32_t line_capacity = 400) {
  PayrollSetup setup;
  setup.records.files[1] = {{{16, std::string("001001")}, {334, int64_t{1}}, {335, int64_t{1}}}};
  auto line = [](int64_t kind, int64_t code, int64_t next, int64_t previous, const char* department) {
    return FieldMap{{5, int64_t{1}},
                    {6, next},
                    {7, previous},
                    {16, std::string("001001")},
                    {279, kind},
                    {280, code},
                    {48, std::string(department)},
                    {325, int64_t{kFriday}},
                    {291, 10.0}};
  };
  setup.records.files[14] = {line(0, 1, 0, 0, "ADMIN"), line(1, 2, 3, 0, "ADMIN"), line(1, 4, 4, 2, "ADMIN"),
                             line(1, 4, 0, 3, "SHIP")};
  setup.records.files[13] = {{{5, int64_t{1}},
                              {8, int64_t{1}},
                              {9, int64_t{1}},
                              {10, int64_t{2}},
                              {11, int64_t{4}},
                              {16, std::string("001001")},
                              {275, int64_t{kFriday}},
                              {264, 8.0},
                              {268, 400.0},
                              {269, 300.0},
                              {276, int64_t{3}},
                              {277, int64_t{1}}}};
  setup.capacity[14] = line_capacity;
  return setup;
}

std::function<void(int16_t, int32_t)> on_write;
void forward_write(int16_t handle, int32_t record) {
  on_write(handle, record);
}

class LinePostingTest : public ::testing::Test {
 protected:
  void use(const PayrollSetup& setup) {
    fixture = std::make_unique<PayrollFixture>(setup);
    messages = std::make_unique<test_support::MessageRecorder>();
    ASSERT_EQ(fixture->open(), 0);
    files = fixture->posting_files();
    read_data_record(files.headers, 1);
  }
  // A real field of a record as it stands in the file (through a stream of its own).
  double stored_real(int16_t file, int32_t record, int16_t field) {
    const int16_t handle = file == 13 ? files.headers : files.lines;
    const storage::FieldDescriptor descriptor = storage::find_field(payroll::kData, field, handle);
    const storage::FieldDescriptor first = storage::find_field(payroll::kData, 0, handle);
    const files::OpenFileSlot* slot = files::open_file_slot(handle);
    std::ifstream in(fixture->file_path(file), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(record) * slot->record_length +
             (descriptor.data_bytes() - first.data_bytes()));
    double value = 0;
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  }
  // The lines of a chain from the header's head along next.
  std::vector<int32_t> chain(int16_t head_field) {
    read_data_record(files.headers, 1);
    std::vector<int32_t> out;
    for (int32_t l = payroll::whole_field(files.headers, head_field); l != 0 && out.size() < 20;
         l = payroll::whole_field(files.lines, line_field::kNext)) {
      out.push_back(l);
      read_data_record(files.lines, l);
    }
    read_data_record(files.headers, 1);
    return out;
  }

  std::unique_ptr<PayrollFixture> fixture;
  std::unique_ptr<test_support::MessageRecorder> messages;
  payroll::PostingFiles files;
  HoursRules hours{false, false, PostingProgram::interactive};
  EntryDecimals decimals{2, 2};
};

PayLine regular_line(int16_t code, double hours, double rate) {
  PayLine line;
  line.pay_code = code;
  line.work_date = kFriday;
  line.hours = hours;
  line.rate = rate;
  line.amount_rule = 'Y';
  line.department = "MACH";
  line.employee_number = "001001";
  return line;
}

TEST(PayLineAmounts, ByTheLinesAmountRule) {
  const HoursRules decimal{false, false, PostingProgram::interactive};
  const HoursRules minutes{true, false, PostingProgram::interactive};
  const EntryDecimals two{4, 2};
  struct Case {
    const char* what;
    char rule;
    double hours, rate, units, unit_rate;
    bool tip_amount, in_gross;
    const HoursRules& form;
    double gross, tips;
  };
  const Case cases[] = {
      {"hours x rate", 'Y', 7.5, 12.34, 0, 0, false, false, decimal, 92.55, 0},
      {"7:30 in hours and minutes", 'Y', 7.30, 10, 0, 0, false, false, minutes, 75, 0},
      {"flat", ' ', 8, 500, 0, 0, false, false, decimal, 500, 0},
      {"a flat code's rule N", 'N', 8, 25, 0, 0, false, false, decimal, 25, 0},
      {"units and a flat rate", 'F', 0, 100, 400, 0.85, false, false, decimal, 440, 0},
      {"tip line: the units are the tipped hours", 'T', 0, 0, 12.5, 2.13, false, false, decimal, 26.63, 0},
      {"tip amount kept out of gross", 'N', 0, 40, 0, 0, true, false, decimal, 0, 40},
      {"tip amount in gross", 'N', 0, 40, 0, 0, true, true, decimal, 40, 40},
  };
  for (const Case& c : cases) {
    PayLine line = regular_line(1, c.hours, c.rate);
    line.amount_rule = c.rule;
    line.units = c.units;
    line.unit_rate = c.unit_rate;
    line.tip_amount = c.tip_amount;
    line.tip_amount_in_gross = c.in_gross;
    const PayLineAmounts amounts = pay_line_amounts(line, c.form, two);
    EXPECT_DOUBLE_EQ(amounts.gross, c.gross) << c.what;
    EXPECT_DOUBLE_EQ(amounts.tips, c.tips) << c.what;
  }
}

// The linked deduction of a pay line, with the deduction's computed amounts.
TEST(LinkedDeductionLine, TakesThePayLinesOwnAmountOnlyWhenTheDeductionHasNone) {
  const HoursRules decimal{false, false, PostingProgram::interactive};
  const EntryDecimals two{4, 2};
  auto amounts = [](double amount1, double own1, double to_date1 = 0, double limit1 = 0) {
    DeductionAmounts a;
    a.amount1 = amount1;
    a.own1 = own1;
    a.amount2 = 5;
    a.to_date1 = to_date1;
    a.limit1 = limit1;
    a.has_entry = limit1 != 0;
    return a;
  };
  // Flat 100 with 2 units at 5.00: the line's own amount is 100, its units apart.
  PayLine flat = regular_line(8, 0, 100);
  flat.amount_rule = 'N';
  flat.units = 2;
  flat.unit_rate = 5;
  PayLine tip_amount = regular_line(9, 0, 30);
  tip_amount.amount_rule = 'N';
  tip_amount.tip_amount = true;
  struct Case {
    const char* what;
    const PayLine& line;
    DeductionAmounts computed;
    double amount1;
  };
  const Case cases[] = {
      {"the deduction's own amount", flat, amounts(25, 25), 25},
      {"none: the line's amount without its units", flat, amounts(0, 0), 100},
      {"none: the tip amount", tip_amount, amounts(0, 0), 30},
      {"cut to nothing by the limit", flat, amounts(0, 25, 100, 100), 0},
      {"none, and the line's amount held to the limit", flat, amounts(0, 0, 90, 100), 10},
  };
  for (const Case& c : cases) {
    const DeductionLine d = linked_deduction_line(c.line, c.computed, 2, decimal, two);
    EXPECT_DOUBLE_EQ(d.amount1, c.amount1) << c.what;
    EXPECT_DOUBLE_EQ(d.amount2, 5) << c.what;
    EXPECT_EQ(d.key.department, "MACH") << c.what;
    EXPECT_EQ(d.key.union_number, 2) << c.what;
  }
  // A tip line's deduction is its units at the unit rate, with its own cost assignment.
  PayLine tips = regular_line(4, 0, 0);
  tips.amount_rule = 'T';
  tips.units = 12.5;
  tips.unit_rate = 2.13;
  tips.work_order = "WO-1";
  tips.union_number = 3;
  const DeductionLine d = linked_deduction_line(tips, amounts(25, 25), 2, decimal, two);
  EXPECT_DOUBLE_EQ(d.amount1, 26.63);
  EXPECT_EQ(d.key.work_order, "WO-1");
  EXPECT_EQ(d.key.union_number, 3);
  EXPECT_EQ(d.key.department, "");
}

// The deduction lines the posting holds of a deduction, whatever their cost assignment.
TEST_F(LinePostingTest, ThePostedAmountsOfADeductionAddUpItsLines) {
  use(company());
  struct Case {
    int16_t deduction;
    double amount1;
  };
  for (const Case& c : {Case{4, 20}, Case{2, 10}, Case{3, 0}, Case{5, 0}}) {
    PostedAmounts posted{99, 99};
    ASSERT_EQ(posted_deduction_amounts(files, c.deduction, posted), 0);
    EXPECT_DOUBLE_EQ(posted.amount1, c.amount1) << c.deduction;
    EXPECT_DOUBLE_EQ(posted.amount2, 0) << c.deduction;
  }
}

TEST_F(LinePostingTest, APayLineGoesInByCodeAndDateAndTheHeaderAddsItUp) {
  use(company());
  PayLine line = regular_line(2, 4, 18.75);
  line.hours_kind = 1;  // overtime
  line.time_in = 13;
  line.time_out = 17;
  int32_t added = 0;
  ASSERT_EQ(post_pay_line(files, 1, line, hours, decimals, added), 0);
  EXPECT_EQ(added, 5);
  EXPECT_EQ(chain(header_field::kFirstPayLine), (std::vector<int32_t>{1, 5}));
  // 4 x 18.75 = 75 on top of 400 and 300; the hours to the overtime total.
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 475);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kNet), 375);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kOvertimeHours), 4);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kRegularHours), 8);
  read_data_record(files.headers, 1);
  EXPECT_EQ(payroll::whole_field(files.headers, header_field::kCalculationStatus1), 0);
  EXPECT_EQ(payroll::whole_field(files.headers, header_field::kCalculationStatus2), 0);
  read_data_record(files.lines, 5);
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kHeader), 1);
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kKind), payroll::kPayLineKind);
  EXPECT_EQ(payroll::trimmed_text_field(files.lines, line_field::kDepartment), "MACH");
  EXPECT_EQ(payroll::char_field(files.lines, line_field::kAmountRule), 'Y');
  EXPECT_DOUBLE_EQ(payroll::real_field(files.lines, line_field::kTimeOut), 17);
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kWorkDate), kFriday);

  // A line of kind 4 counts in no hours total; an earlier date of code 2 goes before line 5.
  PayLine other = regular_line(2, 2, 10);
  other.hours_kind = 4;
  other.work_date = kFriday - 1;
  ASSERT_EQ(post_pay_line(files, 1, other, hours, decimals, added), 0);
  EXPECT_EQ(chain(header_field::kFirstPayLine), (std::vector<int32_t>{1, 6, 5}));
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 495);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kOvertimeHours), 4);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kRegularHours), 8);
}

TEST_F(LinePostingTest, APayLineThatCannotBeAddedLeavesTheHeaderAsItWas) {
  use(company(4));  // the four lines fill the file
  int32_t added = 0;
  EXPECT_NE(post_pay_line(files, 1, regular_line(1, 8, 20), hours, decimals, added), 0);
  EXPECT_EQ(records_in_use(files.lines), 4);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 400);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kRegularHours), 8);
  // Nothing of the failed line stays in the header's buffer either.
  EXPECT_DOUBLE_EQ(payroll::real_field(files.headers, header_field::kGross), 400);
  EXPECT_EQ(payroll::whole_field(files.headers, header_field::kLastPayLine), 1);
  EXPECT_EQ(payroll::whole_field(files.headers, header_field::kCalculationStatus1), 3);
  bool merged = true;
  DeductionLine deduction{{5, "ADMIN", "", "", "", 0}, 30, 0, "001001"};
  EXPECT_NE(post_deduction_line(files, 1, deduction, decimals, false, merged), 0);
  EXPECT_FALSE(merged);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kNet), 300);
  EXPECT_EQ(payroll::whole_field(files.headers, header_field::kLastDeductionLine), 4);
}

TEST_F(LinePostingTest, AStationStoppedBetweenTheWritesLeavesTheLinesAndTotalsItHad) {
  use(company());
  int writes = 0;
  on_write = [&](int16_t handle, int32_t record) {
    ++writes;
    // Until the header is written, the totals on disk are those without the new line,
    // and the old line is still first in the chain.
    EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 400) << "write " << writes;
    EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kRegularHours), 8) << "write " << writes;
  };
  payroll::set_chain_write_observer(forward_write);
  int32_t added = 0;
  const int16_t status = post_pay_line(files, 1, regular_line(3, 2, 20), hours, decimals, added);
  payroll::set_chain_write_observer(nullptr);
  ASSERT_EQ(status, 0);
  EXPECT_GE(writes, 2);
  EXPECT_EQ(chain(header_field::kFirstPayLine), (std::vector<int32_t>{1, 5}));
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 440);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kRegularHours), 10);
}

// A line is never added to a chain that cannot be walked whole from its head to its
// tail: the position found walking back from the tail could lie inside a loop, and the
// add would link the new line into it. Nothing is written; the damage is shown (34)
// with the line file's name.
TEST_F(LinePostingTest, ALineIsNotAddedToAChainThatCannotBeWalkedWhole) {
  struct Case {
    const char* what;
    size_t line;  // 0-based line of the company whose link is changed
    int16_t field;
    int64_t value;
    bool deduction;  // the line posted
  } cases[] = {
      {"deduction chain looping back to its head", 3, 6, 2, true},
      {"deduction chain ending before its tail", 2, 6, 0, true},
      {"deduction chain with a wrong previous", 3, 7, 2, true},
      {"deduction chain leading to a free record", 2, 6, 9, true},
      {"pay chain looping on itself", 0, 6, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PayrollSetup setup = company();
    setup.records.files[14][c.line][c.field] = c.value;
    use(setup);
    std::ifstream before_in(fixture->file_path(14), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(before_in)), std::istreambuf_iterator<char>());
    std::ifstream header_in(fixture->file_path(13), std::ios::binary);
    const std::string header_before((std::istreambuf_iterator<char>(header_in)),
                                    std::istreambuf_iterator<char>());
    int16_t status = 0;
    if (c.deduction) {
      bool merged = false;
      status = post_deduction_line(files, 1, DeductionLine{{5, "ADMIN", "", "", "", 0}, 30, 0, "001001"},
                                   decimals, false, merged);
    } else {
      int32_t added = 0;
      status = post_pay_line(files, 1, regular_line(2, 4, 10), hours, decimals, added);
    }
    EXPECT_EQ(status, payroll::kChainDamaged);
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_EQ(messages->shown()[0].status, payroll::kChainDamaged);
    EXPECT_EQ(messages->shown()[0].text, "ZPAY0114.DAT");
    EXPECT_EQ(records_in_use(files.lines), 4);
    std::ifstream after_in(fixture->file_path(14), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after_in)), std::istreambuf_iterator<char>()),
              before);
    std::ifstream header_after(fixture->file_path(13), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(header_after)), std::istreambuf_iterator<char>()),
              header_before);
    messages.reset();  // before the next recorder takes the messages
    fixture.reset();
  }
}

// A line file whose header claims a capacity of 2,000,000,000 and a pay chain that
// loops: the walk that finds the loop ends at the records the file holds, not at the
// header's claim.
TEST_F(LinePostingTest, AWalkRoundALoopStopsAtTheFilesEndWhateverItsHeaderClaims) {
  PayrollSetup setup = company();
  setup.records.files[14][0][6] = int64_t{1};  // pay line 1 follows itself
  use(setup);
  {
    std::fstream lines(fixture->file_path(14), std::ios::binary | std::ios::in | std::ios::out);
    const char claim[4] = {0x77, 0x35, static_cast<char>(0x94), 0x00};  // 2,000,000,000
    lines.seekp(8);
    lines.write(claim, 4);
  }
  ASSERT_EQ(payroll::load_chain_limits(files), 0);
  read_data_record(files.headers, 1);
  const auto start = std::chrono::steady_clock::now();
  int32_t added = 0;
  EXPECT_EQ(post_pay_line(files, 1, regular_line(2, 4, 10), hours, decimals, added), payroll::kChainDamaged);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(records_in_use(files.lines), 4);
}

TEST_F(LinePostingTest, TheDeductionPositionFindsTheIdenticalLineOrWhereANewOneGoes) {
  use(company());
  struct Case {
    DeductionLineKey key;
    int32_t position;
  };
  const Case cases[] = {
      {{4, "SHIP", "", "", "", 0}, -4},
      {{4, "ADMIN  ", "", "", "", 0}, -3},   // texts compare without trailing blanks
      {{4, "ADMIN", "3632", "", "", 0}, 4},  // another cost assignment: after the last line of 4
      {{4, "ADMIN", "", "", "", 2}, 4},
      {{3, "ADMIN", "", "", "", 0}, 2},
      {{5, "ADMIN", "", "", "", 0}, 4},
      {{1, "ADMIN", "", "", "", 0}, 0},
      {{2, "ADMIN", "", "", "", 0}, -2},
  };
  for (const Case& c : cases) {
    int32_t position = 99;
    ASSERT_EQ(find_deduction_position(files, c.key, position), 0);
    EXPECT_EQ(position, c.position) << c.key.deduction << " " << c.key.department;
  }
}

TEST_F(LinePostingTest, AnIdenticalDeductionLineTakesTheAmountsAndNetPayStillFalls) {
  use(company());
  bool merged = false;
  DeductionLine deduction{{4, "SHIP", "", "", "", 0}, 12.345, 7, "001001"};
  ASSERT_EQ(post_deduction_line(files, 1, deduction, decimals, false, merged), 0);
  EXPECT_TRUE(merged);
  EXPECT_EQ(records_in_use(files.lines), 4);
  EXPECT_DOUBLE_EQ(stored_real(14, 4, line_field::kAmount1), 22.35);  // 10 + 12.345, rounded
  EXPECT_DOUBLE_EQ(stored_real(14, 4, line_field::kAmount2), 7);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kNet), 287.66);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kGross), 400);

  DeductionLine other{{3, "ADMIN", "8810", "WO-1", "J1", 2}, 5, 1, "001001"};
  ASSERT_EQ(post_deduction_line(files, 1, other, decimals, false, merged), 0);
  EXPECT_FALSE(merged);
  EXPECT_EQ(chain(header_field::kFirstDeductionLine), (std::vector<int32_t>{2, 5, 3, 4}));
  read_data_record(files.lines, 5);
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kKind), payroll::kDeductionLineKind);
  EXPECT_EQ(payroll::trimmed_text_field(files.lines, line_field::kCompensationCode), "8810");
  EXPECT_EQ(payroll::trimmed_text_field(files.lines, line_field::kWorkOrder), "WO-1");
  EXPECT_EQ(payroll::trimmed_text_field(files.lines, line_field::kJobCode), "J1");
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kUnion), 2);
  EXPECT_EQ(payroll::whole_field(files.lines, line_field::kWorkDate), 0);
  EXPECT_DOUBLE_EQ(stored_real(13, 1, header_field::kNet), 282.66);
}

}  // namespace
}  // namespace posting
