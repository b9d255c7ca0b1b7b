// The cost-center listing (see cost_center_listing.h).
//
// Sections of the layout: 1 the page heading, 21 a department, 16 and 3 the captions
// and a pay code total, 18 a department's pay code totals and 20 the report's, 15
// and 2 the captions and a deduction total, 17 a department's deduction totals and 19
// the report's. Every page after the first repeats the department's heading.
#include "audit/zpay10/cost_center_listing.h"

#include "payroll/payroll_fields.h"
#include "audit/audit_hours.h"
#include "audit/selection_ranges.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"

namespace audit {

using namespace payroll::fields;
namespace {

// Walks the department index in code order and prints the selected departments as they are read,
// first the pay code entries chained from the record, then the deduction entries.
// CostCenterListing binds its members to the layout's sections once; the chain walks then update
// those members in place, and print_fitted decides before a section prints whether it needs a new
// page. Department totals are cleared after each department, while report totals run on to the
// end. Binding, reading the section sizes and starting the output must come before the first
// section.
enum Section : uint8_t {
  kPageHeading = 1,
  kDeductionDetail = 2,
  kPayDetail = 3,
  kDeductionCaptions = 15,
  kPayCaptions = 16,
  kDepartmentDeductions = 17,
  kDepartmentPay = 18,
  kReportDeductions = 19,
  kReportPay = 20,
  kDepartmentHeading = 21,
};
constexpr int kPeriods = 3;
constexpr int kPayAmounts = kPeriods * kPayCodeAmountsPerHours;

// The amounts lie period by period: slot = period * kPayCodeAmountsPerHours + k, so period 1
// starts at slot kPayCodeAmountsPerHours. Hours are summed as numbers and turned into hours_text
// just before a totals section prints.
struct PayTotals {
  double hours[kPeriods] = {};
  double amounts[kPayAmounts] = {};
  HoursText hours_text[kPeriods];
};
struct DeductionTotals {
  double amounts[kDeductionAmounts] = {};
};

class CostCenterListing {
 public:
  CostCenterListing(const CostCenterSelection& selection, const AuditFiles& files, ReportHeading& heading,
                    bool minutes, report::ReportRun& run)
      : run_(run),
        selection_(selection),
        files_(files),
        heading_(heading),
        minutes_(minutes),
        totals_only_(selection.detail[0] == 'Y') {}
  int16_t print(const report::OutputDevice& device);

 private:
  void bind();
  void department();
  void pay_codes(int32_t head);
  void deductions(int32_t head);
  void print_fitted(uint8_t section, int16_t extra_lines = 0);
  // Makes no check for room on the page, so sections go through print_fitted, which calls this.
  void print(uint8_t section) { report::print_section(run_, section, 0, report::kModeNormal); }
  // The texts keep their last value; pay_codes sets them again before it prints the department's
  // totals.
  static void clear(PayTotals& totals) {
    for (double& hours : totals.hours) hours = 0.0;
    for (double& amount : totals.amounts) amount = 0.0;
  }

  report::ReportRun& run_;
  const CostCenterSelection& selection_;
  const AuditFiles& files_;
  ReportHeading& heading_;
  const bool minutes_;
  const bool totals_only_;
  // Initialized from run_, so it must stay declared after it.
  SectionSizes sizes_{run_};

  // Print variables.
  char pay_code_text_[21] = "";
  HoursText entry_hours_[kPeriods];
  PayTotals department_pay_, report_pay_;
  DeductionTotals department_deductions_, report_deductions_;
};

// Runs once, before there is a value to print. The sections later show whatever these members then
// hold, so the totals have to be changed where they are and not replaced by other objects.
void CostCenterListing::bind() {
  bind_heading(kPageHeading, heading_);
  report::bind_print_variable(kPayDetail, 1, pay_code_text_);
  for (int16_t period = 0; period < kPeriods; ++period) {
    report::bind_print_variable(kPayDetail, static_cast<int16_t>(2 + period), entry_hours_[period].text);
    report::bind_print_variable(kDepartmentPay, static_cast<int16_t>(1 + period),
                                department_pay_.hours_text[period].text);
    report::bind_print_variable(kReportPay, static_cast<int16_t>(1 + period),
                                report_pay_.hours_text[period].text);
  }
  // The three hours take variables 1 to 3, so amount slot k is variable 4 + k in both totals
  // sections.
  for (int16_t k = 0; k < kPayAmounts; ++k) {
    report::bind_print_variable(kDepartmentPay, static_cast<int16_t>(4 + k), &department_pay_.amounts[k]);
    report::bind_print_variable(kReportPay, static_cast<int16_t>(4 + k), &report_pay_.amounts[k]);
  }
  for (int16_t k = 0; k < kDeductionAmounts; ++k) {
    report::bind_print_variable(kDepartmentDeductions, static_cast<int16_t>(1 + k),
                                &department_deductions_.amounts[k]);
    report::bind_print_variable(kReportDeductions, static_cast<int16_t>(1 + k),
                                &report_deductions_.amounts[k]);
  }
}

int16_t CostCenterListing::print(const report::OutputDevice& device) {
  bind();
  sizes_.read({1, 2, 3, 4, 15, 16, 17, 18, 19, 20, 21});
  // A start that fails returns here, before a record is read and without end_report.
  if (const int16_t status = report::begin_report_output(run_, device); status != 0) return status;
  IndexWalk walk(files_.department_index, selection_.key_from, kDepartmentCodeLength);
  char code[kDepartmentCodeLength + 1];
  while (const int32_t record = walk.next(code)) {
    // The index runs in code order, so the first code above key_to ends the walk; with a range of
    // 100 to 200, reading 201 stops it.
    if (compare_padded(code, selection_.key_to, kDepartmentCodeLength) > 0) break;
    if (blank_text(code) || !text_within(code, selection_.key_from, selection_.key_to, kDepartmentCodeLength))
      continue;
    // A department whose record cannot be read is passed over and the walk goes on.
    if (read_data_record(files_.departments, record) != 0) continue;
    department();
  }
  // Page 0 means that no section was printed, so a range without departments gets no report
  // totals.
  if (heading_.page != 0) {
    for (int period = 0; period < kPeriods; ++period)
      report_pay_.hours_text[period].set(report_pay_.hours[period]);
    print_fitted(kReportPay);
    print_fitted(kReportDeductions);
  }
  report::end_report(run_);
  return 0;
}

void CostCenterListing::department() {
  // Asks for room for the heading, the pay captions and one detail line together, so that a
  // heading does not stand alone at the foot of a page. If these took 3, 2 and 1 lines, fewer than
  // 6 free lines would start a new page.
  print_fitted(kDepartmentHeading,
               static_cast<int16_t>(sizes_.lines(kPayCaptions) + sizes_.lines(kPayDetail)));
  // Both heads are taken before a chain walk reads anything else into a buffer.
  const auto pay_head =
      static_cast<int32_t>(field_number(files_.departments, department_field::kPayCodeTotals));
  const auto deduction_head =
      static_cast<int32_t>(field_number(files_.departments, department_field::kDeductionTotals));
  pay_codes(pay_head);
  deductions(deduction_head);
}

void CostCenterListing::pay_codes(int32_t head) {
  // Head 0 means an empty chain. The captions depend on the head alone, before the first entry has
  // been compared with the pay code range.
  if (head != 0 && !totals_only_) print_fitted(kPayCaptions, sizes_.lines(kPayDetail));
  int32_t counted = 0;
  walk_chain(files_.pay_code_totals, head, totals_field::kNext, [&](int32_t) {
    const double pay_code = field_number(files_.pay_code_totals, totals_field::kPayCode);
    // Leaves only this entry: it is neither printed nor added to a total, and the walk goes on
    // with the next one. Both limits belong to the range.
    if (pay_code < selection_.pay_from || pay_code > selection_.pay_to) return;
    for (int period = 0; period < kPeriods; ++period) {
      const double hours = field_number(files_.pay_code_totals, kPayCodeHoursFields[period]);
      entry_hours_[period].set(hours);
      // Hours need audit_add_hours with the minutes flag, unlike the amounts, which are plain
      // sums. Department and report are added side by side, so the report total does not depend on
      // whether a department total prints.
      department_pay_.hours[period] = audit_add_hours(department_pay_.hours[period], hours, minutes_);
      report_pay_.hours[period] = audit_add_hours(report_pay_.hours[period], hours, minutes_);
      for (int k = 0; k < kPayCodeAmountsPerHours; ++k) {
        // The amounts of a period are the fields right after its hours field, hence the + 1 + k.
        const double amount =
            field_number(files_.pay_code_totals, static_cast<int16_t>(kPayCodeHoursFields[period] + 1 + k));
        const int slot = period * kPayCodeAmountsPerHours + k;
        // The pay code totals are summed as they are and rounded where they print; the
        // deduction totals below are rounded after every addition.
        department_pay_.amounts[slot] += amount;
        report_pay_.amounts[slot] += amount;
      }
    }
    // Without the clearing, a pay code that has no readable record would print with the text of
    // the one read before it.
    if (read_data_record(files_.pay_codes, static_cast<int32_t>(pay_code)) != 0)
      clear_data_record(files_.pay_codes);
    field_text(files_.pay_codes, pay_code_field::kText, pay_code_text_, sizeof pay_code_text_);
    if (!totals_only_) print_fitted(kPayDetail);
    ++counted;
  });
  // With details, a single entry would only be repeated by its total, so the total needs two or
  // more. In a totals-only listing one entry is enough, since its detail line was not printed.
  // With no entry in range there is no total in either case.
  if (counted > 1 || (counted == 1 && totals_only_)) {
    for (int period = 0; period < kPeriods; ++period)
      department_pay_.hours_text[period].set(department_pay_.hours[period]);
    print_fitted(kDepartmentPay);
  }
  // Needed even when no total was printed: a lone entry has been added to the sums and would
  // otherwise count in the next department.
  clear(department_pay_);
}

// Works like pay_codes, over the deduction chain and range, but without hours and with amounts
// rounded at each addition.
void CostCenterListing::deductions(int32_t head) {
  if (head != 0 && !totals_only_) print_fitted(kDeductionCaptions, sizes_.lines(kDeductionDetail));
  int32_t counted = 0;
  walk_chain(files_.deduction_totals, head, totals_field::kNext, [&](int32_t) {
    const double deduction = field_number(files_.deduction_totals, totals_field::kDeduction);
    if (deduction < selection_.deduction_from || deduction > selection_.deduction_to) return;
    for (int k = 0; k < kDeductionAmounts; ++k) {
      const double amount = field_number(files_.deduction_totals,
                                         static_cast<int16_t>(totals_field::kFirstDeductionAmount + k));
      department_deductions_.amounts[k] =
          add_rounded(department_deductions_.amounts[k], amount, kAmountDecimals);
      report_deductions_.amounts[k] = add_rounded(report_deductions_.amounts[k], amount, kAmountDecimals);
    }
    // As with the pay codes, a missing deduction record is cleared so that the previous
    // deduction's data does not stay in the buffer.
    if (read_data_record(files_.deductions, static_cast<int32_t>(deduction)) != 0)
      clear_data_record(files_.deductions);
    if (!totals_only_) print_fitted(kDeductionDetail);
    ++counted;
  });
  // The same rule as for pay codes: two entries with details, one without.
  if (counted > 1 || (counted == 1 && totals_only_)) print_fitted(kDepartmentDeductions);
  department_deductions_ = DeductionTotals{};
}

// The first section, and any that no longer fits, starts a page: the page heading and,
// on every page after the first, the department's heading again, unless the department
// heading or a report total is what did not fit.
void CostCenterListing::print_fitted(uint8_t section, int16_t extra_lines) {
  // extra_lines only asks for more room; those lines are not printed here. The captions pass the
  // height of a detail line this way, so they move to the next page together with their first
  // entry. A department heading that starts a page is left out of the repeat, or it would print
  // twice.
  if (start_page_for(run_, static_cast<int16_t>(sizes_.lines(section) + extra_lines), kPageHeading, sizes_,
                     heading_) &&
      heading_.page > 1 && section != kReportDeductions && section != kReportPay &&
      section != kDepartmentHeading) {
    print(kDepartmentHeading);
  }
  print(section);
}

}  // namespace

// Stops at the first listed section that has lines. A section that is not found counts the same as
// one with zero lines, and the page and department headings are not asked about, so a layout with
// headings alone gives false.
bool listing_has_details() {
  for (const uint8_t section : std::initializer_list<uint8_t>{2, 3, 15, 16, 17, 18, 19, 20}) {
    uint8_t record[36];
    if (report::read_layout_record(report::kFindSection, section, record) == 0 &&
        record[report::layout_item::kSectionLines] > 0) {
      return true;
    }
  }
  return false;
}

int16_t print_cost_center_listing(const CostCenterSelection& selection, const AuditFiles& files,
                                  ReportHeading& heading, bool minutes_flag,
                                  const report::OutputDevice& device, report::ReportRun& run) {
  // A new object for each report, so all totals start at zero.
  CostCenterListing listing(selection, files, heading, minutes_flag, run);
  return listing.print(device);
}

}  // namespace audit
