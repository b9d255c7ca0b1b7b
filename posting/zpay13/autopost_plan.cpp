// The automatic posting's plan for one employee (see autopost_plan.h).
#include "posting/zpay13/autopost_plan.h"

#include <cmath>

#include "payroll/hours_kinds.h"
#include "payroll/payroll_fields.h"
#include "posting/tip_line.h"
#include "runtime/text_helpers.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace posting {

using namespace payroll::fields;
namespace {

constexpr int kHourSlots = 3;  // slots 1 to 3 have standing hours

// Cuts or blank-fills to a fixed width, so that codes and numbers of different lengths compare as
// fixed-width fields do.
std::string padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

bool within(double value, double low, double high) {
  return low <= value && value <= high;
}

// Builds the plan for one employee in memory and writes no record. The running totals start from
// the input's totals, and each planned line takes a copy of them as they stand after that line.
// The input is held by reference and must outlive the object; plan() is meant for one call, since
// the running values are not reset.
class Planner {
 public:
  explicit Planner(const PlanInput& in) : in_(in), c_(in.control), e_(in.employee), totals_(in.totals) {}
  PostingPlan plan();

 private:
  double dec(double hours) const { return hours_to_decimal(c_.hours, hours); }
  double add(double a, double b) const { return add_hours(c_.hours, a, b); }
  // Stamps the line with the current totals, so a caller must add the line's own amounts and hours
  // to them first.
  void add_line(PlannedLine line) {
    line.totals = totals_;
    plan_.lines.push_back(line);
  }
  void add_hours_total(int hours_kind, double hours);
  void create_header();
  void post_pay();
  void post_slot(int s, const payroll::DeductionData& linked);
  void post_linked_deduction(const PayCodeData& code, const payroll::DeductionData& deduction,
                             double standing_total);
  bool has_active_entry(int16_t deduction) const;
  void post_deductions();

  const PlanInput& in_;
  const PayrollControl& c_;
  const EmployeeData& e_;
  payroll::HeaderTotals totals_;
  PostingPlan plan_;
  // True once a header exists or has been planned; it starts from the input and keeps
  // create_header from asking for a second one.
  bool header_ = false;
  int work_days_ = 0;  // W
  bool daily_ = false;
  // Running values of the pay posting.
  double expected_gross_ = 0;
  double standing_total_ = 0;  // hours form
  double hours_posted_ = 0;    // hours form: the lines posted so far, of every kind
  double units_posted_ = 0;
  double unit_amount_posted_ = 0;
  double unit_amount_expected_ = 0;
  double slot1_hours_ = 0;  // slot 1's standing hours as posted (decimal), else its field
};

// Kinds that map to none of the three totals change nothing here, though hours_posted_ still
// counts their hours.
void Planner::add_hours_total(int hours_kind, double hours) {
  switch (payroll::hours_total_field(hours_kind)) {
    case header_field::kRegularHours:
      totals_.regular_hours = add(totals_.regular_hours, hours);
      break;
    case header_field::kOvertimeHours:
      totals_.overtime_hours = add(totals_.overtime_hours, hours);
      break;
    case header_field::kPremiumHours:
      totals_.premium_hours = add(totals_.premium_hours, hours);
      break;
    default:
      break;
  }
}

void Planner::create_header() {
  if (header_) return;
  header_ = true;
  plan_.create_header = true;
}

// The order matters: the weeks feed the pay period, the period gives the work days that pay
// posting divides by, and pay lines come before deductions so that post_deductions can see linked
// deductions already planned.
PostingPlan Planner::plan() {
  header_ = in_.header_exists;
  // Preset from the field, because post_slot may skip slot 1 and later overtime slots still need
  // its hours as their base.
  slot1_hours_ = dec(e_.slots[0].hours);
  const CalendarRules& calendar = c_.calendar;
  const int periods = e_.periods_per_year;
  // Weeks and work days of a new header, then the period they give.
  const double weeks = weeks_in_period(calendar, periods);
  // Part days count as whole ones: 5 days a week over 4.33 weeks is 21.65, which becomes 22.
  double work_days = calendar.work_days_per_week * weeks;
  values::round_decimal(&work_days, 0, values::kRoundUp);
  plan_.header.work_days = work_days;
  // With 12 or 24 periods the weeks stay as computed; otherwise they are derived again from the
  // rounded days, so 22 days at 5 a week are 4.4 weeks.
  if (periods == 12 || periods == 24) {
    plan_.header.weeks = weeks;
  } else {
    plan_.header.weeks = calendar.work_days_per_week == 0
                             ? 0
                             : round_to(work_days / calendar.work_days_per_week, calendar.period_decimals);
  }
  plan_.period = compute_pay_period(calendar, in_.selection.posting_date, periods, e_.first_work_day,
                                    plan_.header.weeks);
  work_days_ = plan_.period.work_days;
  // The period's own count replaces the estimate, which served only to derive the weeks.
  plan_.header.work_days = work_days_;
  // The range test on the pay type also guards the array index; a type outside 1 to 4 gets no
  // daily lines.
  daily_ = e_.pay_type >= 1 && e_.pay_type <= 4 && in_.selection.daily_lines[e_.pay_type - 1] == 'Y';

  const char what = in_.selection.what_to_post;
  // Pay is planned only for an employee without a header, so a second run over the same period
  // adds deductions but does not pay again.
  if (!in_.header_exists && (what == 'P' || what == 'B')) post_pay();
  if (what == 'D' || what == 'B') post_deductions();
  return plan_;
}

void Planner::post_pay() {
  // Slots must run in ascending order: slot 1 sets the base hours for overtime, and a tip slot
  // pays on the standing hours added up so far.
  for (int s = 0; s < payroll::kStandingSlots; ++s)
    post_slot(s, in_.linked != nullptr ? in_.linked[s] : payroll::DeductionData{});
}

// Turns one standing slot into a single line, or into one line for each work day. The slot's full
// hours and amount are first added to the expected totals; the last of several lines then takes
// whatever rounding left over, so the lines add up to the slot.
void Planner::post_slot(int s, const payroll::DeductionData& linked) {
  const payroll::StandingSlot& slot = e_.slots[s];
  const PayCodeData& code = e_.codes[s];
  const bool hour_slot = s < kHourSlots;
  const bool tips = code.code_class == kTipClass;
  const bool units_slot = s == 0 && code.code_class == 'Y';
  const bool times_rate = code.hours_times_rate == 'Y';
  if (slot.pay_code == 0 || !code.in_use) return;
  if (!hour_slot && !tips) return;
  if (hour_slot && slot.rate == 0) return;
  if (hour_slot && e_.pay_type == 1 && slot.hours == 0) return;
  // For these tests and the overtime rate a kind above 2 counts as 0; the header's
  // hour totals take the kind as stored.
  const int kind = code.hours_kind > 2 ? 0 : code.hours_kind;
  // Slots of kinds 1 and 2 without hours stop here, before the default of work days times hours
  // per day could fill them in.
  if (hour_slot && (kind == 1 || kind == 2) && slot.hours == 0) return;

  const int w = work_days_;
  double standing_hours = hour_slot ? slot.hours : 0;
  if (hour_slot && e_.pay_type >= 2 && e_.pay_type <= 4 && slot.hours == 0)
    standing_hours = w * c_.hours_per_day;
  if (s == 0) slot1_hours_ = dec(standing_hours);
  // With daily lines and no work days the loop below does not run and the slot plans no line.
  const int lines = daily_ ? w : 1;
  standing_total_ = add(standing_total_, standing_hours);

  // Pay type 3 overtime: the premium over slot 1's rate, on the standing hours of slot 1
  // as posted (its field, or the work days' hours when the field is 0).
  const bool overtime = hour_slot && kind == 1 && e_.pay_type == 3;
  const double overtime_per_hour =
      overtime ? overtime_rate(c_, e_.slots[0].rate, dec(standing_hours), slot1_hours_) : 0;
  // The slot's amount before any split into days. Its rounded sum in expected_gross_ is the target
  // for the last daily line.
  double standing_amount;
  if (overtime)
    standing_amount = overtime_per_hour * dec(standing_hours);
  else if (tips)
    standing_amount = code.tip_rate * dec(standing_total_);
  else
    standing_amount = times_rate ? slot.rate * dec(standing_hours) : slot.rate;
  expected_gross_ = c_.round_amount(expected_gross_ + standing_amount);
  if (units_slot) unit_amount_expected_ = c_.round_amount(e_.units * e_.unit_rate);

  WorkDay date{daily_ ? plan_.period.start : in_.selection.posting_date,
               daily_ ? plan_.period.start_day : day_of_week(in_.selection.posting_date)};
  for (int n = 1; n <= lines; ++n) {
    // The header is planned inside the loop, so an employee whose slots are all skipped gets none
    // from pay posting.
    if (!header_) {
      create_header();
      // A header made by pay posting counts the period's work days, and its weeks from
      // them unless the employee is paid by the month.
      const int periods = e_.periods_per_year;
      plan_.header.work_days = w;
      if (periods != 0 && periods != 12 && periods != 24) {
        const int per_week = c_.calendar.work_days_per_week;
        plan_.header.weeks =
            per_week == 0 ? 0 : round_to(static_cast<double>(w) / per_week, c_.calendar.period_decimals);
      }
    }
    const bool last_of_several = n == lines && lines > 1;
    double line_hours = 0;
    // The daily share is rounded in decimal hours and then converted: 10 hours over 3 days give
    // 3.3333 a line, and the last line takes 3.3334.
    if (hour_slot)
      line_hours = daily_ ? decimal_to_hours(c_.hours, round_to(dec(standing_hours) / w, 4)) : standing_hours;
    if (last_of_several && hour_slot && !tips) {
      // The hours the earlier lines left over, counted on the lines themselves (the
      // header's totals leave out the kinds that enter none), with their sign: negative
      // standing hours leave a negative rest.
      const double rest = add(standing_total_, -hours_posted_);
      if (rest != 0) line_hours = rest;
    }

    PlannedLine line;
    line.code = slot.pay_code;
    line.work_date = date.date;
    line.hours = line_hours;
    line.copies_employee_codes = true;
    double rate;
    if (overtime)
      rate = overtime_per_hour;
    else if (tips)
      rate = code.tip_rate;
    else
      rate = daily_ && !times_rate && w != 0 ? slot.rate / w : slot.rate;
    double units = 0, unit_rate = 0;
    if (units_slot) {
      units = daily_ && w != 0 ? c_.round_quantity(e_.units / w) : e_.units;
      unit_rate = e_.unit_rate;
    }
    if (last_of_several && !tips) {
      // Unit amounts are taken out of the gross because expected_gross_ leaves them out. At two
      // decimals, a flat 1000.00 over 3 days posts 333.33 twice, and the last line gets 1000.00 -
      // 666.66 = 333.34.
      const double posted = c_.round_amount(totals_.gross - unit_amount_posted_);
      if (expected_gross_ > posted) {
        rate = expected_gross_ - posted;
        // The difference is an amount; a code that multiplies by hours needs it per hour. The test
        // keeps zero hours from dividing.
        if (times_rate && dec(line_hours) != 0) rate /= dec(line_hours);
      }
      if (units_slot) {
        // The last line takes the units still open, and its unit rate is worked back from the
        // amount still open, so both add up: 10 units over 3 days at two decimals are 3.33, 3.33
        // and 3.34.
        if (e_.units > units_posted_) units = c_.round_amount(e_.units - units_posted_);
        if (unit_amount_expected_ > unit_amount_posted_ && units != 0)
          unit_rate = c_.round_rate((unit_amount_expected_ - unit_amount_posted_) / units);
      }
    }
    // Rounded before the amount is computed, so that the amount agrees with the rate the line
    // carries.
    rate = c_.round_rate(rate);
    if (units_slot) {
      line.puts_units = true;
      line.units = units;
      line.unit_rate = unit_rate;
      units_posted_ = c_.round_quantity(units_posted_ + units);
      unit_amount_posted_ = c_.round_amount(unit_amount_posted_ + units * unit_rate);
    }
    double amount;
    if (tips) {
      // Tip units are the standing hours of all slots so far, not of this slot alone: 80 hours
      // over 10 daily lines are 8 units each.
      const double tip_units = daily_ && w != 0 ? dec(standing_total_) / w : dec(standing_total_);
      line.puts_units = true;
      line.unit_rate = code.tip_rate;
      line.units = tip_units;
      line.amount_rule = kTipLineRule;
      amount = tip_line_amount(tip_units, code.tip_rate, c_.amount_decimals);
    } else {
      line.puts_rate = true;
      line.rate = rate;
      line.amount_rule = code.hours_times_rate;
      amount = c_.round_amount(times_rate ? rate * dec(line_hours) : rate);
    }
    totals_.gross = c_.round_amount(totals_.gross + amount);
    totals_.net = c_.round_amount(totals_.net + amount);
    // The totals must be complete before add_line copies them into the line.
    add_hours_total(code.hours_kind, line_hours);
    hours_posted_ = add(hours_posted_, line_hours);
    if (units_slot) {
      totals_.gross = c_.round_amount(totals_.gross + units * unit_rate);
      totals_.net = c_.round_amount(totals_.net + units * unit_rate);
    }
    add_line(line);

    date = next_work_day(c_.calendar, plan_.period, date);
    if (code.linked_deduction != 0) {
      // A tip deduction waits for the last line and covers the whole tip pay at once. Others go
      // with the first line, unless an active entry exists and the deduction pass is to follow;
      // with 'P' no such pass runs, so the linked deduction is planned here regardless.
      const bool now =
          tips ? n == lines
               : n == 1 && (in_.selection.what_to_post == 'P' || !has_active_entry(code.linked_deduction));
      if (now) post_linked_deduction(code, linked, standing_total_);
    }
  }
}

// An entry with a blank code does not count as active, and the search goes on past it to further
// entries of the same deduction.
bool Planner::has_active_entry(int16_t deduction) const {
  for (const payroll::DeductionEntry& entry : in_.entries) {
    if (entry.deduction > deduction) break;  // the chain is in ascending order
    if (entry.deduction == deduction && !runtime::trim_trailing(entry.code).empty()) return true;
  }
  return false;
}

void Planner::post_linked_deduction(const PayCodeData& code, const payroll::DeductionData& deduction,
                                    double standing_total) {
  PlannedLine line;
  line.deduction = true;
  line.code = code.linked_deduction;
  line.work_date = in_.date_of_day;
  if (code.code_class == kTipClass) {
    // The deduction equals the tip pay, so the tips leave the net again but stay in the gross: 40
    // hours at 2.00 deduct 80.00.
    line.amount1 = dec(standing_total) * code.tip_rate;
  } else {
    line.amount1 = deduction.amount1;
    line.amount2 = deduction.amount2;
    line.puts_department = true;
    line.department = e_.department;
    line.union_number = e_.union_number;
  }
  // Only the first amount reduces the net; the second is just carried on the line.
  totals_.net = c_.round_amount(totals_.net - line.amount1);
  add_line(line);
}

void Planner::post_deductions() {
  const std::string from = padded(in_.selection.from_deduction, 8),
                    to = padded(in_.selection.to_deduction, 8);
  for (const payroll::DeductionEntry& entry : in_.entries) {
    const std::string code = padded(entry.code, 8);
    if (runtime::trim_trailing(code).empty() || code < from || code > to) continue;
    // An entry within the code range is enough to plan the header, even when the checks below then
    // leave no line for it.
    create_header();
    if (entry.already_posted) continue;
    // A line this run already planned counts as one the header holds.
    bool twice = false;
    // Deduction, department and union number together identify a line, so the same deduction may
    // still be planned for another department. This also catches linked deductions that pay
    // posting added.
    for (const PlannedLine& other : plan_.lines)
      twice =
          twice || (other.deduction && other.code == entry.deduction &&
                    runtime::trim_trailing(other.department) == runtime::trim_trailing(entry.department) &&
                    other.union_number == entry.union_number);
    if (twice) continue;

    double a1 = entry.amount1, a2 = entry.amount2;
    int c1 = 0, c2 = 0;
    // The table's amounts and calculation codes apply only when the entry gives neither amount;
    // one non-zero amount keeps both of the entry's own.
    if (a1 == 0 && a2 == 0) {
      a1 = entry.table.amount1;
      a2 = entry.table.amount2;
      c1 = entry.table.calculation_code1;
      c2 = entry.table.calculation_code2;
    }
    // Cuts the amount to what the limit leaves: with a limit of 500 and 480 to date, 50 becomes
    // 20. At 520 to date the rest is -20, which the tests below turn into 0. A limit of zero does
    // not cap.
    if (entry.limit1 > 0 && entry.to_date1 + a1 > entry.limit1) a1 = entry.limit1 - entry.to_date1;
    if (entry.limit2 > 0 && entry.to_date2 + a2 > entry.limit2) a2 = entry.limit2 - entry.to_date2;
    if (a1 < 0) a1 = 0;
    if (a2 < 0) a2 = 0;
    // The line is dropped only when both limits are set, both amounts are zero and no calculation
    // code remains; with a single limit used up, a line of zero amounts is still planned.
    if (entry.limit1 != 0 && entry.limit2 != 0 && a1 == 0 && a2 == 0 && c1 == 0 && c2 == 0) continue;

    PlannedLine line;
    line.deduction = true;
    line.code = entry.deduction;
    line.work_date = in_.date_of_day;
    line.amount1 = a1;
    line.amount2 = a2;
    line.puts_department = true;
    line.department = entry.department;
    line.union_number = entry.union_number;
    totals_.net = c_.round_amount(totals_.net - a1);
    add_line(line);
  }
}

}  // namespace

bool employee_selected(const AutopostSelection& selection, const payroll::EmployeeRecord& employee) {
  // Status "I" is refused first, so even a selection of "B", which accepts every other status,
  // does not bring such an employee in.
  if (employee.status == "I") return false;
  const std::string number = padded(employee.number, 6);
  if (number < padded(selection.from_employee, 6) || number > padded(selection.to_employee, 6)) return false;
  if (!within(employee.selection1, selection.from_selection1, selection.to_selection1) ||
      !within(employee.selection2, selection.from_selection2, selection.to_selection2) ||
      !within(employee.selection3, selection.from_selection3, selection.to_selection3) ||
      !within(employee.periods_per_year, selection.from_periods, selection.to_periods)) {
    return false;
  }
  if (runtime::trim_trailing(selection.status_to_post) != "B" &&
      runtime::trim_trailing(employee.status) != runtime::trim_trailing(selection.status_to_post))
    return false;
  // The range test comes first because the pay type indexes the array.
  return employee.pay_type >= 1 && employee.pay_type <= 4 &&
         selection.post_pay_type[employee.pay_type - 1] == 'Y';
}

// Gives half of the rate spread over all hours, per overtime hour. With a rate of 500, 10 overtime
// hours and 40 base hours, the premium is 10 / 100 x 500 = 50, or 5 an hour.
double overtime_rate(const PayrollControl& control, double slot1_rate, double hours, double base_hours) {
  const double both = (hours + base_hours) * 2;
  // Guards both divisions; the sum can be zero with non-zero hours when the base hours are their
  // negative.
  if (both == 0 || hours == 0) return 0;
  const double premium = hours / both * slot1_rate;
  return control.round_rate(premium / hours);
}

// Each call uses a new Planner, so no running value passes from one employee to the next.
PostingPlan plan_employee_posting(const PlanInput& input) {
  return Planner(input).plan();
}

}  // namespace posting
