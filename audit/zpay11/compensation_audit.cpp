// Printing the workers' compensation audit (see compensation_audit.h).
//
// Sections of the layout: 4 the page heading (with the code's entry of file 09), 10 an
// employee, 7 and 9 the captions and a pay line, 6 and 8 the captions and a deduction
// line, 11 and 13 the totals of an employee's pay lines and deduction lines, 12 the
// totals of a code, 14 the report's.
//
// An employee's group of lines of one kind ends when the employee, the code or the
// kind changes. Its totals print when it holds more than one pay line (section 11) or
// more than one deduction line (section 13); printed or not, they start again from
// zero for the next group.
#include "audit/zpay11/compensation_audit.h"

#include <cstring>

#include "payroll/payroll_fields.h"
#include "audit/line_totals.h"
#include "audit/posting_line_reader.h"
#include "audit/work_file_layout.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/big_endian.h"
#include "runtime/text_helpers.h"
#include "storage/storage_messages.h"

namespace audit {

using namespace payroll::fields;
namespace {

namespace key = compensation_key;

enum Section : uint8_t {
  kPageHeading = AuditPages::kPageHeading,
  kDeductionCaptions = AuditPages::kDeductionCaptions,
  kPayCaptions = AuditPages::kPayCaptions,
  kDeductionDetail = AuditPages::kDeductionDetail,
  kPayDetail = AuditPages::kPayDetail,
  kEmployeeHeading = 10,
  kPayGroupTotals = AuditPages::kPayGroupTotals,
  kCodeTotals = 12,
  kDeductionGroupTotals = AuditPages::kDeductionGroupTotals,
  kReportTotals = AuditPages::kReportTotals,
};
constexpr int16_t kNoKind = -1;

class CompensationAudit {
 public:
  CompensationAudit(const AuditFiles& files, ReportHeading& heading, bool minutes, report::ReportRun& run)
      : run_(run), files_(files), heading_(heading), minutes_(minutes), reader_(files) {}
  int16_t print(WorkKeys& keys, const report::OutputDevice& device);

 private:
  void bind();
  void print_key(const uint8_t* work_key);
  void add_line(const PostingLine& line);
  void end_group();
  void close_code();
  void print_fitted(uint8_t section) { pages_.print_fitted(section); }
  void page_break(uint8_t section) { pages_.page_break(section); }
  void print(uint8_t section) { report::print_section(run_, section, 0, report::kModeNormal); }
  static uint8_t captions_of(int16_t kind) {
    return kind == kDeductionLineKind ? kDeductionCaptions : kPayCaptions;
  }

  report::ReportRun& run_;
  const AuditFiles& files_;
  ReportHeading& heading_;
  const bool minutes_;
  PostingLineReader reader_;
  SectionSizes sizes_{run_};
  AuditPages pages_{run_, sizes_, heading_};

  // Print variables.
  PayLineVariables line_;
  HoursText group_hours_, code_hours_, report_hours_;
  LineTotals group_, code_totals_, report_;
  char code_[7] = "";  // the code being printed

  // Where the walk stands.
  bool first_line_ = true;
  bool code_has_line_ = false;  // a line of the code being walked was read
  int16_t previous_kind_ = kNoKind;
  char previous_employee_[7] = "";
  char previous_code_[7] = "";
  char loaded_code_[7] = "";
  bool code_loaded_ = false;
};

void CompensationAudit::bind() {
  bind_heading(kPageHeading, heading_);
  line_.bind();
  bind_group_totals(group_, group_hours_);
  bind_running_totals(kCodeTotals, code_totals_, code_hours_);
  report::bind_print_variable(kCodeTotals, 6, code_);
  bind_running_totals(kReportTotals, report_, report_hours_);
}

int16_t CompensationAudit::print(WorkKeys& keys, const report::OutputDevice& device) {
  bind();
  sizes_.read({1, 2, 3, kPageHeading, kDeductionCaptions, kPayCaptions, kDeductionDetail, kPayDetail,
               kEmployeeHeading, kPayGroupTotals, kCodeTotals, kDeductionGroupTotals, kReportTotals, 15, 16,
               17});
  if (const int16_t status = report::begin_report_output(run_, device); status != 0) return status;
  walk_key_groups(
      keys, key::kSize, key::kEmployee, [this](const uint8_t* work_key) { print_key(work_key); },
      [this] { close_code(); });
  if (heading_.page != 0) {
    report_hours_.set(report_.hours);
    print_fitted(kReportTotals);
  }
  report::end_report(run_);
  return 0;
}

void CompensationAudit::print_key(const uint8_t* work_key) {
  PostingLine line;
  if (!reader_.read(runtime::get_be32(work_key + key::kDetailRecord), line)) return;
  code_has_line_ = true;
  if (!code_loaded_ || std::strcmp(loaded_code_, line.cost_code) != 0) {
    runtime::copy_text_to(loaded_code_, sizeof loaded_code_, line.cost_code);
    code_loaded_ = true;
    read_by_code(files_.code_index, files_.codes, line.cost_code, kCodeLength);
  }
  runtime::copy_text_to(code_, sizeof code_, line.cost_code);
  line_.read_times(files_.lines);
  if (line.kind != kPayLineKind && line.kind != kDeductionLineKind) return;

  const bool code_changed = !first_line_ && std::strcmp(line.cost_code, previous_code_) != 0;
  if (first_line_) {
    first_line_ = false;
    page_break(0);
  } else if (code_changed) {
    // A new code starts a new page with the captions of its first line's kind; the
    // line then goes on by the rules of any line (a kind other than the last line's
    // prints its captions again under the employee's heading).
    report::end_page(run_);
    heading_.page += 1;
    print(kPageHeading);
    print(captions_of(line.kind));
    group_ = LineTotals{};
  }
  const bool employee_changed =
      code_changed || previous_kind_ == kNoKind || std::strcmp(line.employee, previous_employee_) != 0;
  if (line.kind == previous_kind_) {
    if (employee_changed) {
      end_group();
      print_fitted(kEmployeeHeading);
    }
  } else {
    end_group();
    if (employee_changed) print_fitted(kEmployeeHeading);
    print_fitted(captions_of(line.kind));
    previous_kind_ = line.kind;
  }
  add_line(line);
  runtime::copy_text_to(previous_employee_, sizeof previous_employee_, line.employee);
  runtime::copy_text_to(previous_code_, sizeof previous_code_, line.cost_code);
}

void CompensationAudit::add_line(const PostingLine& line) {
  if (line.kind == kDeductionLineKind) {
    if (!line.voided) {
      const double amount1 = field_number(files_.lines, line_field::kAmount1);
      const double amount2 = field_number(files_.lines, line_field::kAmount2);
      group_.add_deduction(amount1, amount2);
      code_totals_.add_deduction(amount1, amount2);
      report_.add_deduction(amount1, amount2);
    }
    if (!blank_text(line.department)) print_fitted(kDeductionDetail);
    ++group_.deduction_lines;
    return;
  }
  const PayFigures figures = pay_line_figures(files_.lines, minutes_, LineRounding::kLineAmounts);
  line_.line_amount = figures.line_amount;
  if (!line.voided) {
    group_.add_pay(figures, minutes_);
    code_totals_.add_pay(figures, minutes_);
    report_.add_pay(figures, minutes_);
  }
  print_fitted(kPayDetail);
  ++group_.pay_lines;
}

void CompensationAudit::end_group() {
  pages_.end_group(group_, group_hours_, 2);
}

// A code none of whose lines could be read prints nothing.
void CompensationAudit::close_code() {
  if (!code_has_line_) return;
  code_has_line_ = false;
  end_group();
  code_hours_.set(code_totals_.hours);
  print_fitted(kCodeTotals);
  code_totals_ = LineTotals{};
}

}  // namespace

int16_t print_compensation_audit(WorkKeys& keys, const AuditFiles& files, ReportHeading& heading,
                                 bool minutes_flag, const report::OutputDevice& device,
                                 report::ReportRun& run) {
  CompensationAudit audit(files, heading, minutes_flag, run);
  return audit.print(keys, device);
}

}  // namespace audit
