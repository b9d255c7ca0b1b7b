// Printing the cost-center and work-order audits (see cost_center_audit.h).
//
// Sections of the layout: 4 the page heading (the audit and its key), 23 an employee,
// 7 and 9 the captions and a pay line, 6 and 8 the captions and a deduction line, 11
// and 13 the totals of an employee's pay lines and deduction lines, 22 the totals of a
// key, 14 the report's, 24 and 25 the job code summary's heading and lines.
#include "audit/zpay10/cost_center_audit.h"

#include <cstring>

#include "payroll/payroll_fields.h"
#include "audit/zpay10/job_summary.h"
#include "audit/line_totals.h"
#include "audit/posting_line_reader.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/big_endian.h"
#include "runtime/text_helpers.h"
#include "storage/field_access.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace audit {

using namespace payroll::fields;
namespace {

namespace key = cost_center_key;

enum Section : uint8_t {
  kPageHeading = AuditPages::kPageHeading,
  kDeductionCaptions = AuditPages::kDeductionCaptions,
  kPayCaptions = AuditPages::kPayCaptions,
  kDeductionDetail = AuditPages::kDeductionDetail,
  kPayDetail = AuditPages::kPayDetail,
  kPayGroupTotals = AuditPages::kPayGroupTotals,
  kDeductionGroupTotals = AuditPages::kDeductionGroupTotals,
  kReportTotals = AuditPages::kReportTotals,
  kKeyTotals = 22,
  kEmployeeHeading = 23,
  kSummaryHeading = 24,
  kSummaryLine = 25,
};
// Set for each new employee, so that the employee's first line opens a group even when the line
// before it was of the same kind.
constexpr int16_t kNoKind = -1;

// Finds the breaks of the sorted walk by comparing each line with what the members remember of the
// one before: its kind, its employee, and whether a key has just closed. A counted line is added
// to the group's, the key's and the report's totals at once, so closing a level never has to carry
// its sum upward. The sections print from the members themselves, so each member must hold its
// value before its section prints.
class CostCenterAudit {
 public:
  CostCenterAudit(const CostCenterHeader& header, const AuditFiles& files, ReportHeading& heading,
                  bool minutes, report::ReportRun& run)
      : run_(run),
        header_(header),
        files_(files),
        heading_(heading),
        minutes_(minutes),
        reader_(files),
        work_order_(header.audit_kind == kWorkOrderAudit),
        totals_only_(header.detail == 'Y') {
    runtime::copy_text_to(title_, sizeof title_, work_order_ ? "Work Order Audit" : "Cost Center Audit");
    // The longer caption has 20 characters, which with the terminator fill the 21 bytes of the
    // field.
    runtime::copy_text_to(group_caption_, sizeof group_caption_,
                          work_order_ ? "W.O./Cost Center No." : "Cost Center");
    runtime::copy_text_to(key_caption_, sizeof key_caption_,
                          work_order_ ? "Work Order Number" : "Cost Center");
  }

  int16_t print(WorkKeys& keys, const report::OutputDevice& device);

 private:
  void bind();
  void print_key(const uint8_t* work_key);
  void load_key(const char* key_text);
  void pay_line(const PostingLine& line, bool counted);
  void deduction_line(const PostingLine& line, bool counted);
  void add_to_summary(const PostingLine& line, double hours, double first_amount, double second_amount);
  void end_group();
  void close_key();
  void print_summary();
  void print_fitted(uint8_t section) { pages_.print_fitted(section); }
  void page_break(uint8_t section) { pages_.page_break(section); }
  void print(uint8_t section) { report::print_section(run_, section, 0, report::kModeNormal); }

  report::ReportRun& run_;
  const CostCenterHeader& header_;
  const AuditFiles& files_;
  ReportHeading& heading_;
  const bool minutes_;
  PostingLineReader reader_;
  SectionSizes sizes_{run_};
  AuditPages pages_{run_, sizes_, heading_};
  JobSummary summary_;
  const bool work_order_;
  const bool totals_only_;

  // Print variables.
  char title_[21] = "";
  char group_caption_[21] = "";
  char key_caption_[21] = "";
  char key_[9] = "";              // the key being printed
  char department_code_[9] = "";  // the key's department, or the key itself
  char department_description_[21] = "";
  PayLineVariables line_;
  HoursText group_hours_, key_hours_, report_hours_;
  LineTotals group_, key_totals_, report_;
  SummaryEntry summary_entry_;
  HoursText summary_hours_;

  // Where the walk stands.
  bool first_line_ = true;
  // A page break still owed. The next key's first readable line pays it, so the last key leaves no
  // empty page before the report totals.
  bool key_closed_ = false;
  bool key_has_line_ = false;  // a line of the key being walked was read
  char previous_employee_[7] = "";
  // Tells the start of the report from a line whose employee number is empty, which would equal
  // the empty previous_employee_.
  bool employee_seen_ = false;
  int16_t previous_kind_ = kNoKind;
  // Taken from the first line of a group and kept for all of it; when true, the group's deduction
  // lines are totalled but not printed.
  bool group_department_blank_ = false;
  char loaded_key_[9] = "";
  bool key_loaded_ = false;
};

// Binds addresses, not values, so one call before the first page serves the whole report. Hours
// are bound as text: a total's HoursText must be set from its number before the section prints.
void CostCenterAudit::bind() {
  bind_heading(kPageHeading, heading_);
  bind_heading(kSummaryHeading, heading_);
  report::bind_print_variable(kPageHeading, 5, department_code_);
  report::bind_print_variable(kPageHeading, 6, department_description_);
  report::bind_print_variable(kPageHeading, 7, title_);
  report::bind_print_variable(kEmployeeHeading, 5, department_code_);
  report::bind_print_variable(kEmployeeHeading, 6, department_description_);
  line_.bind();
  bind_group_totals(group_, group_hours_);
  report::bind_print_variable(kPayGroupTotals, 3, group_caption_);
  report::bind_print_variable(kPayGroupTotals, 4, key_);
  report::bind_print_variable(kPayGroupTotals, 5, &group_.base);
  report::bind_print_variable(kPayGroupTotals, 6, &group_.unit_amount);
  report::bind_print_variable(kPayGroupTotals, 7, &group_.units);
  report::bind_print_variable(kDeductionGroupTotals, 3, group_caption_);
  report::bind_print_variable(kDeductionGroupTotals, 4, key_);
  report::bind_print_variable(kKeyTotals, 1, key_caption_);
  report::bind_print_variable(kKeyTotals, 2, key_hours_.text);
  report::bind_print_variable(kKeyTotals, 3, &key_totals_.units);
  report::bind_print_variable(kKeyTotals, 4, &key_totals_.line_amount);
  report::bind_print_variable(kKeyTotals, 5, &key_totals_.amount1);
  report::bind_print_variable(kKeyTotals, 6, &key_totals_.amount2);
  report::bind_print_variable(kKeyTotals, 7, key_);
  report::bind_print_variable(kKeyTotals, 8, &key_totals_.base);
  report::bind_print_variable(kKeyTotals, 9, &key_totals_.unit_amount);
  bind_running_totals(kReportTotals, report_, report_hours_);
  report::bind_print_variable(kReportTotals, 6, &report_.base);
  report::bind_print_variable(kReportTotals, 7, &report_.unit_amount);
  report::bind_print_variable(kSummaryLine, 1, summary_entry_.job_code);
  report::bind_print_variable(kSummaryLine, 2, summary_hours_.text);
  report::bind_print_variable(kSummaryLine, 4, &summary_entry_.first_amount);
  report::bind_print_variable(kSummaryLine, 6, &summary_entry_.second_amount);
}

int16_t CostCenterAudit::print(WorkKeys& keys, const report::OutputDevice& device) {
  bind();
  sizes_.read({1, 2, 3, kPageHeading, kDeductionCaptions, kPayCaptions, kDeductionDetail, kPayDetail,
               kPayGroupTotals, kDeductionGroupTotals, kReportTotals, kKeyTotals, kEmployeeHeading,
               kSummaryHeading, kSummaryLine});
  // The start comes before the summary file is created, so this early return leaves no file to
  // remove.
  if (const int16_t status = report::begin_report_output(run_, device); status != 0) return status;
  // The summary is part of the report asked for: one that cannot be kept stops the
  // report rather than leave it out unsaid.
  if (work_order_ && header_.summary == 'Y') {
    if (const int16_t status = summary_.create(); status != 0) report::stop_report_run(summary_.fail(status));
  }
  // The first key::kEmployee bytes of a key, those before the employee number, mark its cost
  // center or work order, so close_key runs once for it, however many employees it has. It runs
  // before the next key reaches print_key, while key_ still names the key being totalled.
  walk_key_groups(
      keys, key::kSize, key::kEmployee, [this](const uint8_t* work_key) { print_key(work_key); },
      [this] { close_key(); });
  if (heading_.page != 0) {
    report_hours_.set(report_.hours);
    print_fitted(kReportTotals);
  }
  // Called for a stopped run too, because it also deletes the summary file.
  print_summary();
  report::end_report(run_);
  return 0;
}

// The department of the key (a work order is looked up the same way and not found):
// its code and description, or the key itself.
void CostCenterAudit::load_key(const char* key_text) {
  runtime::copy_text_to(key_, sizeof key_, key_text);
  if (key_loaded_ && std::strcmp(loaded_key_, key_text) == 0) return;
  runtime::copy_text_to(loaded_key_, sizeof loaded_key_, key_text);
  key_loaded_ = true;
  // A key that is not found is put into the record's code field, so that the reads below serve
  // both cases.
  if (read_by_code(files_.department_index, files_.departments, key_text, kDepartmentCodeLength) == 0) {
    storage::set_field(storage::kDataRecordType, department_field::kCode, key_text, files_.departments);
  }
  field_text(files_.departments, department_field::kCode, department_code_, sizeof department_code_);
  field_text(files_.departments, department_field::kDescription, department_description_,
             sizeof department_description_);
}

void CostCenterAudit::print_key(const uint8_t* work_key) {
  char key_text[9] = "";
  std::memcpy(key_text, work_key + key::kCode, kDepartmentCodeLength);
  load_key(key_text);
  PostingLine line;
  // A line that cannot be read is passed over before any break is handled, so it neither starts a
  // page nor changes the employee or the kind.
  if (!reader_.read(runtime::get_be32(work_key + key::kDetailRecord), line)) return;
  key_has_line_ = true;
  line_.read_times(files_.lines);

  if (first_line_) {
    first_line_ = false;
    page_break(0);
  }
  // previous_employee_ and previous_kind_ outlive the key: when employee 000101 ends ADMIN and
  // begins MACH with the same kind of line, the line follows the page heading directly, without an
  // employee heading or captions.
  if (key_closed_) {
    key_closed_ = false;
    report::end_page(run_);
    heading_.page += 1;
    print(kPageHeading);
  }
  if (!employee_seen_ || std::strcmp(line.employee, previous_employee_) != 0) {
    // The earlier employee's totals must print before the new one's heading. After a change of
    // key, close_key has already ended the group, and this call finds no lines to total.
    end_group();
    print_fitted(kEmployeeHeading);
    runtime::copy_text_to(previous_employee_, sizeof previous_employee_, line.employee);
    employee_seen_ = true;
    previous_kind_ = kNoKind;
  }
  const int16_t kind = line.kind == kPayLineKind ? kPayLineKind : kDeductionLineKind;
  if (kind != previous_kind_) {
    end_group();
    group_department_blank_ = blank_text(line.department);
    if (kind == kDeductionLineKind) {
      group_.hours = 0.0;
      // Captions print only with room for one detail line below them. Otherwise the detail line
      // itself starts the new page, and the captions come with it.
      if (!totals_only_ && sizes_.fit(sizes_.lines(kDeductionCaptions) + sizes_.lines(kDeductionDetail))) {
        print(kDeductionCaptions);
      }
    } else if (sizes_.fit(sizes_.lines(kPayCaptions) + sizes_.lines(kPayDetail))) {
      print(kPayCaptions);
    }
    previous_kind_ = kind;
  }
  // A voided header's lines add nothing, except that a work order audit counts its
  // lines of line code 8 like any other.
  const bool counted = !line.voided || (work_order_ && line.line_code == 8);
  if (kind == kDeductionLineKind) {
    deduction_line(line, counted);
  } else {
    pay_line(line, counted);
  }
}

// The amounts come from the record that reader_ left in files_.lines, so this must run before
// another line is read. A line that is not counted still raises deduction_lines, so its group
// prints a total even when that is zero. Of the two amounts, only the second reaches the summary.
void CostCenterAudit::deduction_line(const PostingLine& line, bool counted) {
  const double amount1 = field_number(files_.lines, line_field::kAmount1);
  const double amount2 = field_number(files_.lines, line_field::kAmount2);
  if (counted) {
    group_.add_deduction(amount1, amount2);
    key_totals_.add_deduction(amount1, amount2);
    report_.add_deduction(amount1, amount2);
  }
  if (counted && amount2 != 0.0) add_to_summary(line, 0.0, 0.0, amount2);
  if (!totals_only_ && !group_department_blank_) print_fitted(kDeductionDetail);
  ++group_.deduction_lines;
}

void CostCenterAudit::pay_line(const PostingLine& line, bool counted) {
  const PayFigures figures = pay_line_figures(files_.lines, minutes_, LineRounding::kTotalsOnly);
  line_.line_amount = figures.line_amount;
  if (counted) {
    group_.add_pay(figures, minutes_);
    key_totals_.add_pay(figures, minutes_);
    report_.add_pay(figures, minutes_);
  }
  // A voided posting adds nothing to the summary either.
  if (counted && (figures.hours != 0.0 || figures.base != 0.0))
    add_to_summary(line, figures.hours, figures.base, 0.0);
  if (!totals_only_) print_fitted(kPayDetail);
  ++group_.pay_lines;
}

void CostCenterAudit::add_to_summary(const PostingLine& line, double hours, double first_amount,
                                     double second_amount) {
  // Lines of line code 9 stay out of the summary although they count in the report: 16 such hours
  // raise the report's hours but not their job code's.
  if (!summary_.active() || blank_text(line.work_order) || blank_text(line.job_code) || line.line_code == 9)
    return;
  if (const int16_t status = summary_.add(line.job_code, hours, first_amount, second_amount, minutes_);
      status != 0) {
    report::stop_report_run(summary_.fail(status));
  }
}

// The totals of the employee's group of lines that ends: each kind with a line prints.
void CostCenterAudit::end_group() {
  pages_.end_group(group_, group_hours_, 1);
}

// The key's last line is done: its totals, and the next key starts on a new page. A
// key none of whose lines could be read prints nothing.
void CostCenterAudit::close_key() {
  if (!key_has_line_) return;
  // Cleared so that a following key with no readable line returns above instead of printing a
  // block of zero totals.
  key_has_line_ = false;
  end_group();
  key_hours_.set(key_totals_.hours);
  print_fitted(kKeyTotals);
  key_totals_ = LineTotals{};
  key_closed_ = true;
}

void CostCenterAudit::print_summary() {
  // A stopped run has summed only part of the lines, so its summary is not printed.
  if (summary_.count() > 0 && !report::report_run_failed()) {
    if (heading_.page != 0) report::end_page(run_);
    heading_.page += 1;
    print(kSummaryHeading);
    for (int32_t index = 0; index < summary_.count(); ++index) {
      if (const int16_t status = summary_.read(index, summary_entry_); status != 0) {
        report::stop_report_run(summary_.fail(status));
        break;
      }
      summary_hours_.set(summary_entry_.hours);
      if (!sizes_.fit(sizes_.lines(kSummaryLine))) {
        report::end_page(run_);
        heading_.page += 1;
        print(kSummaryHeading);
      }
      print(kSummaryLine);
    }
  }
  // Stands outside the test above, so the file goes whether the summary was printed, empty or
  // stopped.
  summary_.remove();
}

}  // namespace

// Byte 4 is tested first because the audit kind can be read only by this program's layout, which a
// file marked 11 does not promise. With byte 4 at 0, kind 2 gives kThisProgram and the key size,
// while kind 3 gives the empty verdict. `header` must hold all the bytes that
// decode_cost_center_header reads.
WorkFileVerdict classify_cost_center_work_file(const uint8_t* header) {
  constexpr uint8_t kCompensationProgram = 11;
  const uint8_t owner = header[cost_center_header::kZero];
  if (owner == kCompensationProgram) return {WorkFileOwner::kOtherAudit, 0};
  const int16_t kind = decode_cost_center_header(header).audit_kind;
  if (owner != 0 || (kind != kCostCenterAudit && kind != kWorkOrderAudit)) return {};
  return {WorkFileOwner::kThisProgram, cost_center_key::kSize};
}

int16_t print_cost_center_audit(const CostCenterHeader& header, WorkKeys& keys, const AuditFiles& files,
                                ReportHeading& heading, bool minutes_flag, const report::OutputDevice& device,
                                report::ReportRun& run) {
  // The print variables point into this object, so it must live until print() has ended the
  // report. Afterwards they have to be bound again before anything prints from them.
  CostCenterAudit audit(header, files, heading, minutes_flag, run);
  return audit.print(keys, device);
}

}  // namespace audit
