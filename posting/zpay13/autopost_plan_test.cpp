// The automatic posting's plan for one employee, against amounts computed by hand:
// daily lines and their last-line correction, salaried hours, the pay type 3 overtime
// rate, units, tips, linked deductions, the deduction limits and the header's hour
// totals by kind.
#include "posting/zpay13/autopost_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payroll/payroll_fields.h"
#include "values/calendar.h"

namespace posting {
namespace {

// A week from Monday 03.10.25 to Friday 03.14.25: 5 work days.
const int32_t kFriday = values::date_to_days("03.14.25");
const int32_t kMonday = values::date_to_days("03.10.25");
const int32_t kDateOfDay = values::date_to_days("03.17.25");

PayrollControl control() {
  PayrollControl c;
  c.rate_decimals = 4;
  c.amount_decimals = 2;
  c.quantity_decimals = 2;
  c.hours_per_day = 8;
  c.calendar = calendar_rules(52, 5, 2, 4, PostingProgram::automatic);
  return c;
}

PayCodeData code(char hours_times_rate, int kind, char code_class = ' ', int16_t linked = 0,
                 double tip_rate = 0) {
  PayCodeData p;
  p.in_use = true;
  p.hours_times_rate = hours_times_rate;
  p.hours_kind = kind;
  p.code_class = code_class;
  p.linked_deduction = linked;
  p.tip_rate = tip_rate;
  return p;
}

EmployeeData employee(int pay_type, int periods = 52) {
  EmployeeData e;
  e.record = 1;
  e.number = "001001";
  e.pay_type = pay_type;
  e.department = "MACH    ";
  e.union_number = 1;
  e.periods_per_year = periods;
  e.first_work_day = 1;
  return e;
}

void slot(EmployeeData& e, int s, int16_t pay_code, double rate, double hours, PayCodeData data) {
  e.slots[s] = {pay_code, rate, hours};
  e.codes[s] = data;
}

struct Planned {
  PostingPlan plan;
  std::vector<PlannedLine> pay, deductions;
};

Planned plan_of(const EmployeeData& e, char what = 'P', bool daily = false,
                const std::vector<payroll::DeductionEntry>& entries = {},
                const payroll::DeductionData* linked = nullptr, bool header_exists = false,
                payroll::HeaderTotals totals = {}) {
  const PayrollControl c = control();
  AutopostSelection selection;
  selection.posting_date = kFriday;
  selection.what_to_post = what;
  for (char& d : selection.daily_lines) d = daily ? 'Y' : 'N';
  Planned out;
  out.plan = plan_employee_posting({c, selection, kDateOfDay, e, entries, linked, header_exists, totals});
  for (const PlannedLine& line : out.plan.lines) (line.deduction ? out.deductions : out.pay).push_back(line);
  return out;
}

double sum_of_amounts(const std::vector<PlannedLine>& lines) {
  double sum = 0;
  for (const PlannedLine& l : lines) sum += l.amount_rule == 'Y' ? l.rate * l.hours : l.rate;
  return sum;
}

TEST(AutopostPlan, DailyLinesOfAnHourlyEmployee) {
  EmployeeData e = employee(1);
  slot(e, 0, 1, 15, 40, code('Y', 0));
  const Planned p = plan_of(e, 'P', true);
  ASSERT_EQ(p.pay.size(), 5u);
  for (size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(p.pay[n].work_date, kMonday + static_cast<int32_t>(n));
    EXPECT_DOUBLE_EQ(p.pay[n].hours, 8);
    EXPECT_DOUBLE_EQ(p.pay[n].rate, 15);
    EXPECT_EQ(p.pay[n].amount_rule, 'Y');
  }
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 600);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.regular_hours, 40);
  EXPECT_TRUE(p.plan.create_header);
  EXPECT_DOUBLE_EQ(p.plan.header.work_days, 5);
  EXPECT_DOUBLE_EQ(p.plan.header.weeks, 1);
}

TEST(AutopostPlan, TheLastDailyLineTakesWhatTheOthersLeft) {
  // 37.5 hours at 15.55: 583.125 expected, 583.13. Four lines of 7.5 hours come to
  // 116.63 each (466.52); the last line's rate is 116.61 / 7.5 = 15.548.
  EmployeeData e = employee(1);
  slot(e, 0, 1, 15.55, 37.5, code('Y', 0));
  const Planned p = plan_of(e, 'P', true);
  ASSERT_EQ(p.pay.size(), 5u);
  EXPECT_DOUBLE_EQ(p.pay[3].rate, 15.55);
  EXPECT_DOUBLE_EQ(p.pay[4].hours, 7.5);
  EXPECT_DOUBLE_EQ(p.pay[4].rate, 15.548);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 583.13);
}

// Negative standing hours (a correction of -7.5 hours at 10.00) spread over five daily
// lines: four of -1.5 hours leave -1.5 for the last, which keeps its sign, so the lines
// come to -7.5 hours and -75.00 (taken positive, the last line made it -4.5 and -45.00).
TEST(AutopostPlan, TheLastDailyLineKeepsTheSignOfTheRest) {
  EmployeeData e = employee(1);
  slot(e, 0, 1, 10, -7.5, code('Y', 0));
  const Planned p = plan_of(e, 'P', true);
  ASSERT_EQ(p.pay.size(), 5u);
  EXPECT_DOUBLE_EQ(p.pay[3].hours, -1.5);
  EXPECT_DOUBLE_EQ(p.pay[4].hours, -1.5);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.regular_hours, -7.5);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, -75);
}

TEST(AutopostPlan, SalariedWithoutStandingHoursWorksTheWorkDays) {
  // Pay type 2 paid every two weeks: 10 work days of 8 hours, the flat salary once.
  EmployeeData e = employee(2, 26);
  slot(e, 0, 5, 1600, 0, code('N', 0));
  const int32_t friday_after = kFriday + 7;
  PayrollControl c = control();
  AutopostSelection selection;
  selection.posting_date = friday_after;
  selection.what_to_post = 'P';
  const PostingPlan plan = plan_employee_posting({c, selection, kDateOfDay, e, {}, nullptr, false, {}});
  ASSERT_EQ(plan.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(plan.lines[0].hours, 80);
  EXPECT_DOUBLE_EQ(plan.lines[0].rate, 1600);
  EXPECT_EQ(plan.lines[0].amount_rule, 'N');
  EXPECT_EQ(plan.lines[0].work_date, friday_after);
  EXPECT_DOUBLE_EQ(plan.lines[0].totals.gross, 1600);
  EXPECT_DOUBLE_EQ(plan.lines[0].totals.regular_hours, 80);
  EXPECT_DOUBLE_EQ(plan.header.weeks, 2);
  EXPECT_DOUBLE_EQ(plan.header.work_days, 10);
}

TEST(AutopostPlan, PayType3OvertimeOnTheHoursSlotOneWasPostedWith) {
  // Salary 800 with no standing hours is posted for 5 x 8 = 40 hours; 10 overtime
  // hours earn 10 / ((10 + 40) x 2) x 800 / 10 = 8.00 an hour (with slot 1's empty
  // hours field as the base it would be 40.00).
  EmployeeData e = employee(3);
  slot(e, 0, 5, 800, 0, code('N', 0));
  slot(e, 1, 2, 30, 10, code('Y', 1));
  const Planned p = plan_of(e);
  ASSERT_EQ(p.pay.size(), 2u);
  EXPECT_DOUBLE_EQ(p.pay[1].rate, 8);
  EXPECT_DOUBLE_EQ(p.pay[1].hours, 10);
  const payroll::HeaderTotals& t = p.plan.lines.back().totals;
  EXPECT_DOUBLE_EQ(t.gross, 880);
  EXPECT_DOUBLE_EQ(t.regular_hours, 40);
  EXPECT_DOUBLE_EQ(t.overtime_hours, 10);
}

TEST(AutopostPlan, DailyLinesFollowTheHoursTimesRateSwitchOfEveryPayType) {
  struct Case {
    int pay_type;
    char hours_times_rate;
    double rate, hours;
    double line_rate;  // of lines 1 to 4
    double gross;
  };
  const Case cases[] = {
      {2, 'Y', 20, 40, 20, 800},      // an hourly code of a salaried employee: 20 an hour
      {2, 'N', 1000, 40, 200, 1000},  // a flat salary spread over the 5 days
      {1, 'N', 500, 40, 100, 500},    // a flat code of an hourly employee, spread too
      {4, 'Y', 12, 40, 12, 480},     {1, 'Y', 15, 40, 15, 600},
  };
  for (const Case& c : cases) {
    EmployeeData e = employee(c.pay_type);
    slot(e, 0, 1, c.rate, c.hours, code(c.hours_times_rate, 0));
    const Planned p = plan_of(e, 'P', true);
    ASSERT_EQ(p.pay.size(), 5u) << c.pay_type << c.hours_times_rate;
    EXPECT_DOUBLE_EQ(p.pay[0].rate, c.line_rate) << c.pay_type << c.hours_times_rate;
    EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, c.gross) << c.pay_type << c.hours_times_rate;
    EXPECT_NEAR(sum_of_amounts(p.pay), c.gross, 0.005) << c.pay_type << c.hours_times_rate;
  }
}

TEST(AutopostPlan, HeaderHourTotalsFollowTheKindOfTheLine) {
  struct Case {
    int kind;
    double regular, overtime, premium;
  };
  const Case cases[] = {{0, 8, 0, 0}, {5, 8, 0, 0}, {1, 0, 8, 0}, {6, 0, 8, 0},
                        {2, 0, 0, 8}, {7, 0, 0, 8}, {3, 0, 0, 0}, {9, 0, 0, 0}};
  for (const Case& c : cases) {
    EmployeeData e = employee(1);
    slot(e, 0, 1, 10, 8, code('Y', c.kind));
    const Planned p = plan_of(e);
    ASSERT_EQ(p.pay.size(), 1u) << c.kind;
    const payroll::HeaderTotals& t = p.plan.lines.back().totals;
    EXPECT_DOUBLE_EQ(t.regular_hours, c.regular) << c.kind;
    EXPECT_DOUBLE_EQ(t.overtime_hours, c.overtime) << c.kind;
    EXPECT_DOUBLE_EQ(t.premium_hours, c.premium) << c.kind;
  }
}

TEST(AutopostPlan, DailyLinesAfterASlotOfAKindOutsideTheTotalsStillAddUp) {
  // Slot 1 is of kind 3 (in no hour total), slot 2 regular: its last line takes the
  // rest of its own 20 hours, 4 hours, not the 40 the header totals would leave.
  EmployeeData e = employee(1);
  slot(e, 0, 1, 10, 20, code('Y', 3));
  slot(e, 1, 7, 10, 20, code('Y', 0));
  const Planned p = plan_of(e, 'P', true);
  ASSERT_EQ(p.pay.size(), 10u);
  EXPECT_DOUBLE_EQ(p.pay[9].hours, 4);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.regular_hours, 20);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 400);
}

TEST(AutopostPlan, UnitsOfSlotOneAndTheTipsOfSlotFour) {
  // Piece work: flat 100 with 400 units at 0.85 (340.00); tips at 2.13 on the 40 hours
  // of the slots before slot 4.
  EmployeeData e = employee(4);
  e.units = 400;
  e.unit_rate = 0.85;
  slot(e, 0, 6, 100, 40, code('N', 0, 'Y'));
  slot(e, 3, 4, 0, 0, code('N', 0, 'T', 0, 2.13));
  const Planned p = plan_of(e);
  ASSERT_EQ(p.pay.size(), 2u);
  EXPECT_DOUBLE_EQ(p.pay[0].units, 400);
  EXPECT_DOUBLE_EQ(p.pay[0].unit_rate, 0.85);
  EXPECT_DOUBLE_EQ(p.pay[1].hours, 0);
  EXPECT_DOUBLE_EQ(p.pay[1].units, 40);
  EXPECT_DOUBLE_EQ(p.pay[1].unit_rate, 2.13);
  EXPECT_EQ(p.pay[1].amount_rule, 'T');
  EXPECT_FALSE(p.pay[1].puts_rate);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 100 + 340 + 85.20);
}

TEST(AutopostPlan, DailyUnitsLeaveTheirRestToTheLastLine) {
  // 403 units over 5 days: 80.6 a day, the last line 403 - 322.4 = 80.6; 0.85 a unit:
  // 68.51 a day (68.51 x 4 = 274.04), the last line's unit rate 68.51 / 80.6 = 0.85.
  EmployeeData e = employee(4);
  e.units = 403;
  e.unit_rate = 0.85;
  slot(e, 0, 6, 100, 40, code('N', 0, 'Y'));
  const Planned p = plan_of(e, 'P', true);
  ASSERT_EQ(p.pay.size(), 5u);
  EXPECT_DOUBLE_EQ(p.pay[0].units, 80.6);
  EXPECT_DOUBLE_EQ(p.pay[4].units, 80.6);
  EXPECT_NEAR(p.plan.lines.back().totals.gross, 100 + 342.55, 0.005);
}

TEST(AutopostPlan, LinkedDeductionsWithTheirPayCode) {
  // A uniform allowance (flat 25, kind 6) linked to deduction 7 (25.00 of the table).
  EmployeeData e = employee(2, 26);
  slot(e, 0, 5, 1600, 0, code('N', 0));
  slot(e, 2, 8, 25, 0, code('N', 6, ' ', 7));
  payroll::DeductionData linked[5];
  linked[2] = {true, 0, 0, 25, 0};
  const Planned p = plan_of(e, 'B', false, {}, linked);
  ASSERT_EQ(p.deductions.size(), 1u);
  EXPECT_EQ(p.deductions[0].code, 7);
  EXPECT_DOUBLE_EQ(p.deductions[0].amount1, 25);
  EXPECT_EQ(p.deductions[0].work_date, kDateOfDay);
  EXPECT_EQ(p.deductions[0].department, "MACH    ");
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 1625);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.net, 1600);

  // The employee's own active entry for deduction 7 posts it in the deduction run.
  payroll::DeductionEntry entry{7, "UNIFORM ", "MACH    ", 1, 0, 0, 0, 0, 300, 0, {true, 0, 0, 25, 0}};
  const Planned with_entry = plan_of(e, 'B', false, {entry}, linked);
  ASSERT_EQ(with_entry.deductions.size(), 1u) << "posted once";
  EXPECT_DOUBLE_EQ(with_entry.deductions[0].amount1, 25);
}

// A tip code with a linked deduction: the deduction's amount 1 is the tip rate times
// the standing hours as it comes, 37.5 x 2.13 = 79.875 (not 79.88); net pay takes it
// off rounded: 600.00 + 79.88 of tips less 79.875 is 600.005, 600.01.
TEST(AutopostPlan, ATipCodesLinkedDeductionIsTheTipsUnrounded) {
  EmployeeData e = employee(1);
  slot(e, 0, 1, 16, 37.5, code('Y', 0));
  slot(e, 3, 4, 0, 0, code('N', 0, 'T', 9, 2.13));
  const Planned p = plan_of(e, 'P');
  ASSERT_EQ(p.deductions.size(), 1u);
  EXPECT_EQ(p.deductions[0].code, 9);
  EXPECT_DOUBLE_EQ(p.deductions[0].amount1, 37.5 * 2.13);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.gross, 679.88);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.net, 600.01);
}

TEST(AutopostPlan, DeductionAmountsHeldToTheirLimits) {
  struct Case {
    const char* what;
    double amount1, to_date1, limit1, amount2, limit2;
    int lines;
    double posted;
  };
  const Case cases[] = {
      {"to 480 of 500", 50, 480, 500, 0, 0, 1, 20},
      {"limit reached", 50, 500, 500, 0, 0, 1, 0},
      {"both at 0 with two limits", 50, 500, 500, 0, 100, 0, 0},
      {"beyond the limit", 50, 520, 500, 0, 0, 1, 0},
      {"no limit", 50, 9999, 0, 0, 0, 1, 50},
  };
  EmployeeData e = employee(1);
  for (const Case& c : cases) {
    payroll::DeductionEntry entry{8,         "LOAN    ", "MACH    ", 1,        c.to_date1, 0,
                                  c.amount1, c.amount2,  c.limit1,   c.limit2, {}};
    const Planned p = plan_of(e, 'D', false, {entry});
    ASSERT_EQ(static_cast<int>(p.deductions.size()), c.lines) << c.what;
    if (c.lines == 1) {
      EXPECT_DOUBLE_EQ(p.deductions[0].amount1, c.posted) << c.what;
    }
    EXPECT_TRUE(p.plan.create_header) << c.what;
  }
}

TEST(AutopostPlan, DeductionsTakeTheTableWhenTheEntryHasNoAmounts) {
  // Medical: 45.00 and 120.00 from the table; a calculation code posts a 0 line even
  // with two limits reached.
  EmployeeData e = employee(1);
  const payroll::DeductionEntry medical{4, "MEDICAL ", "MACH    ",           1, 0, 0, 0, 0,
                                        0, 0,          {true, 0, 0, 45, 120}};
  const payroll::DeductionEntry coded{3, "FICA    ", "MACH    ", 1, 10, 10, 0, 0, 10, 10, {true, 1, 0, 5, 5}};
  const payroll::DeductionEntry blank{5, "        ", "MACH    ", 1, 0, 0, 50, 0, 0, 0, {}};
  const Planned p = plan_of(e, 'D', false, {coded, medical, blank});
  ASSERT_EQ(p.deductions.size(), 2u);
  EXPECT_EQ(p.deductions[0].code, 3);
  EXPECT_DOUBLE_EQ(p.deductions[0].amount1, 0);
  EXPECT_EQ(p.deductions[1].code, 4);
  EXPECT_DOUBLE_EQ(p.deductions[1].amount1, 45);
  EXPECT_DOUBLE_EQ(p.deductions[1].amount2, 120);
  EXPECT_DOUBLE_EQ(p.plan.lines.back().totals.net, -45);
}

TEST(AutopostPlan, AnExistingHeaderGetsNoPayAndOnlyMissingDeductions) {
  EmployeeData e = employee(1);
  slot(e, 0, 1, 15, 40, code('Y', 0));
  payroll::DeductionEntry posted{1, "FWH     ", "MACH    ", 1, 0, 0, 72, 0, 0, 0, {}};
  posted.already_posted = true;
  const payroll::DeductionEntry missing{2, "SWH     ", "MACH    ", 1, 0, 0, 24, 0, 0, 0, {}};
  payroll::HeaderTotals totals;
  totals.gross = 600;
  totals.net = 528;
  const Planned p = plan_of(e, 'B', false, {posted, missing}, nullptr, true, totals);
  EXPECT_FALSE(p.plan.create_header);
  ASSERT_EQ(p.plan.lines.size(), 1u);
  EXPECT_EQ(p.plan.lines[0].code, 2);
  EXPECT_DOUBLE_EQ(p.plan.lines[0].totals.net, 504);
  EXPECT_DOUBLE_EQ(p.plan.lines[0].totals.gross, 600);
}

TEST(AutopostPlan, TheSelection) {
  AutopostSelection s;
  EmployeeData e = employee(2);
  e.status = "";
  EXPECT_TRUE(employee_selected(s, e));
  e.status = "I";
  EXPECT_FALSE(employee_selected(s, e)) << "inactive";
  s.status_to_post = "B";
  EXPECT_FALSE(employee_selected(s, e)) << "inactive, whatever the status to post";
  e.status = "T";
  EXPECT_TRUE(employee_selected(s, e));
  s.status_to_post = "";
  EXPECT_FALSE(employee_selected(s, e)) << "an empty status to post takes empty statuses only";
  e.status = "";
  s.post_pay_type[1] = 'N';
  EXPECT_FALSE(employee_selected(s, e));
  s.post_pay_type[1] = 'Y';
  s.from_periods = s.to_periods = 26;
  EXPECT_FALSE(employee_selected(s, e)) << "52 periods outside 26 to 26";
  s.from_periods = s.to_periods = 52;
  EXPECT_TRUE(employee_selected(s, e));
  s.from_employee = "001002";
  EXPECT_FALSE(employee_selected(s, e));
}

}  // namespace
}  // namespace posting
