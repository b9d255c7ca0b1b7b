// ZPAY10 "Work Order/Cost Center": on entry the station's work file left by the sort
// prints at once; then the menu of the cost-center audit, the work order audit and the
// cost-center listing, each with its dialog on forms 4 to 9 of the program.
#include <cstring>

#include "audit/audit_dialog.h"
#include "payroll/payroll_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/audit_programs.h"
#include "audit/zpay10/cost_center_audit.h"
#include "audit/zpay10/cost_center_listing.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/work_file_layout.h"
#include "dialogs/menu.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "report/output_device.h"
#include "report/report_notice.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"

namespace audit {

using namespace payroll::fields;
namespace {

constexpr uint8_t kProgramNumber = 10;
constexpr const char* kRestartName = "PZPAY10";

enum Form : uint8_t {
  kPayCodeForm = 4,
  kEmployeeForm = 5,
  kDateForm = 6,
  kDetailForm = 7,
  kKeyForm = 8,
  kOptionsForm = 9,
};

// The forms write into this object and the printing reads from it, so one instance serves every
// dialog of the program.
struct Program {
  AuditFiles files;
  ReportHeading heading;
  CostCenterSelection selection;
  char key_caption[15] = "";
  int16_t pay_code_capacity = 0;
  int16_t deduction_capacity = 0;
  int16_t remembered_format = -1;
  report::OutputDevice device;  // the listing's, as the device question left it
};

// The instance is created at the first call and keeps its address until the process ends, which
// the addresses handed out by bind_selection depend on.
Program& program() {
  static Program state;
  return state;
}

bool minutes() {
  return audit_hours_flags().minutes;
}

// The forms receive the addresses of the selection's own members. A later reset changes the values
// in place, so binding once at entry is enough for every dialog.
void bind_selection() {
  CostCenterSelection& s = program().selection;
  forms::bind_variable('S', kKeyForm, 1, s.key_from);
  forms::bind_variable('S', kKeyForm, 2, s.key_to);
  forms::bind_variable('S', kKeyForm, 3, program().key_caption);
  forms::bind_variable('S', kPayCodeForm, 3, &s.pay_from);
  forms::bind_variable('S', kPayCodeForm, 4, &s.pay_to);
  forms::bind_variable('S', kPayCodeForm, 5, &s.deduction_from);
  forms::bind_variable('S', kPayCodeForm, 6, &s.deduction_to);
  forms::bind_variable('S', kEmployeeForm, 1, s.employee_from);
  forms::bind_variable('S', kEmployeeForm, 2, s.employee_to);
  forms::bind_variable('S', kDateForm, 1, &s.date_from);
  forms::bind_variable('S', kDateForm, 2, &s.date_to);
  forms::bind_variable('S', kDetailForm, 7, s.detail);
  forms::bind_variable('S', kOptionsForm, 1, s.summary);
  forms::bind_variable('S', kOptionsForm, 2, s.low_codes);
  forms::bind_variable('S', kOptionsForm, 3, s.codes_7_9);
}

// The file capacities must already be in Program, so zpay10_entry reads them before any dialog can
// run. A kind other than kWorkOrderAudit gets the cost-center caption.
void reset_selection(int16_t audit_kind) {
  Program& p = program();
  reset_cost_center_selection(p.selection, audit_kind, p.pay_code_capacity, p.deduction_capacity);
  runtime::copy_text_to(p.key_caption, sizeof p.key_caption,
                        audit_kind == kWorkOrderAudit ? "Work Orders" : "Cost Centers");
}

// The printer is static because a reference to it is returned. Its callback looks up program()
// only when it is called, so it works with the files and heading as they stand at print time.
const WorkFilePrinter& work_file_printer() {
  static const WorkFilePrinter printer{
      cost_center_header::kSize, classify_cost_center_work_file, nullptr,
      [](const uint8_t* header, WorkKeys& keys, const report::OutputDevice& device, report::ReportRun& run) {
        // The options come from the header stored in the work file, not from the selection:
        // zpay10_entry has started Program afresh by the time a pending file prints.
        print_cost_center_audit(decode_cost_center_header(header), keys, program().files, program().heading,
                                minutes(), device, run);
      }};
  return printer;
}

// The audit dialog of kind 1 or 2, and the extraction when the operator confirms it:
// the sort then starts and the program leaves. Returns to the menu otherwise.
void audit_dialog(int16_t audit_kind) {
  Program& p = program();
  reset_selection(audit_kind);
  const bool work_order = audit_kind == kWorkOrderAudit;
  if (work_order) {
    show_forms({kPayCodeForm, kEmployeeForm, kDateForm, kDetailForm, kKeyForm, kOptionsForm});
  } else {
    show_forms({kPayCodeForm, kEmployeeForm, kDateForm, kDetailForm, kKeyForm});
  }
  // The steps run in this order, which differs from the order the forms are shown in: the key
  // range is asked right after the format. The options step joins at the end for work orders only.
  std::vector<DialogStep> steps = {format_step(program().remembered_format),
                                   form_step(kKeyForm),
                                   form_step(kPayCodeForm),
                                   form_step(kEmployeeForm),
                                   form_step(kDateForm),
                                   form_step(kDetailForm)};
  if (work_order) steps.push_back(form_step(kOptionsForm));
  // The position is declared outside the loop, so an answer other than 1 at the confirmation calls
  // run_steps again with the same variable instead of a new zero.
  size_t at = 0;
  for (;;) {
    // Giving up the steps clears the forms and returns before any work file is made. The options
    // form is in the list for both kinds, though only work orders show it.
    if (!run_steps(steps, at)) {
      blank_forms({kFormatListForm, kFormatQuestionForm, kPayCodeForm, kEmployeeForm, kDateForm, kDetailForm,
                   kKeyForm, kOptionsForm});
      return;
    }
    if (dialogs::confirm() == 1) break;
  }
  CostCenterHeader header;
  header.report_format = report::report_choice().report_number;
  header.audit_kind = audit_kind;
  header.detail = p.selection.detail[0] == 'Y' ? 'Y' : 'N';
  // The whole condition decides the letter, so a cost-center audit stores 'N' even if the summary
  // field holds 'Y'. Any letter but a capital 'Y' also counts as 'N'.
  header.summary = work_order && p.selection.summary[0] == 'Y' ? 'Y' : 'N';
  uint8_t bytes[cost_center_header::kSize];
  encode_cost_center_header(header, bytes);
  // The extraction writes the keys to the handle it is given and reports their number through
  // `written`. The header bytes must be encoded before this call, since they go along with it.
  extract_and_sort(WorkFileKind{cost_center_header::kSize, cost_center_key::kSize, kRestartName}, bytes,
                   [&](int16_t handle, int32_t& written) {
                     return extract_cost_center_keys(p.selection, p.files, handle, written,
                                                     status_line_progress());
                   });
  // This is reached only when extract_and_sort returns; once the sort starts, the program leaves
  // from inside that call.
  blank_forms({kFormatListForm, kFormatQuestionForm, kPayCodeForm, kEmployeeForm, kDateForm, kDetailForm,
               kKeyForm, kOptionsForm});
}

// The cost-center listing: its ranges and options only when the layout has the
// sections that show them; escape from the device goes back to the last step asked.
void listing_dialog() {
  Program& p = program();
  reset_selection(kCostCenterAudit);
  show_forms({kKeyForm});
  bool with_details = true;
  // Each step tests with_details when it runs, not when the list is built, because the key step
  // sets it later. The form number is copied, while the flag stays a reference to the local
  // variable above.
  const auto detail_step = [&with_details](uint8_t form) -> DialogStep {
    return [&with_details, form] {
      if (!with_details) return kSkipStep;
      show_forms({form});
      return form_step(form)();
    };
  };
  const std::vector<DialogStep> steps = {format_step(program().remembered_format),
                                         [&with_details] {
                                           // The layout is opened just long enough to see whether
                                           // it has detail sections. Doing this inside the step
                                           // means the flag is worked out again whenever the key
                                           // form is passed again; a nonzero status leaves it
                                           // unchanged.
                                           const int16_t status = form_step(kKeyForm)();
                                           if (status == 0) {
                                             report::open_print_layout();
                                             with_details = listing_has_details();
                                             report::release_print_layout();
                                           }
                                           return status;
                                         },
                                         detail_step(kPayCodeForm), detail_step(kDetailForm),
                                         device_step(p.device)};
  size_t at = 0;
  if (run_steps(steps, at)) {
    // The same heading object serves the work-file print at entry and each listing, so it is
    // filled again here.
    fill_heading(p.heading);
    report::ReportRun run;  // from the start of the listing to the device's release
    print_cost_center_listing(p.selection, p.files, p.heading, minutes(), p.device, run);
    report::release_output_device(run);
    report::release_print_layout();
  }
  // The employee and date forms are missing from this list because the listing never shows them.
  blank_forms({kFormatListForm, kFormatQuestionForm, kPayCodeForm, kDetailForm, kKeyForm});
}

}  // namespace

int16_t zpay10_entry() {
  Program& p = program();
  // This must come before start_audit_program, which fills p.files; a later reset would lose the
  // open files.
  p = Program{};
  start_audit_program(kProgramNumber, "Work Order/Cost Center",
                      {file_number::kEmployees, file_number::kEmployeeNumberIndex, file_number::kPayCodes,
                       file_number::kDeductions, file_number::kDepartments, file_number::kDepartmentIndex,
                       file_number::kHeaders, file_number::kLines, file_number::kDeductionEntries,
                       file_number::kPayCodeTotals},
                      p.files);
  p.pay_code_capacity = file_capacity(p.files.pay_codes);
  p.deduction_capacity = file_capacity(p.files.deductions);
  bind_selection();
  fill_heading(p.heading);
  // The pending print uses the files and the heading, so it has to follow both and come before the
  // menu.
  print_pending_work_file(work_file_printer());

  // The empty first slot makes the index of an item equal to its menu choice, so 3 is the last
  // index and not the array's length.
  static const char* const items[] = {nullptr, "Cost Ctr Audit", "Work Order Audit", "Report"};
  // The loop has no exit of its own: the program leaves from inside a call, as it does when a sort
  // starts. A choice outside 1 to 3 simply shows the menu again.
  for (;;) {
    dialogs::screen_reset(dialogs::kScreenWithHeader);
    report::show_kept_report_notice();
    const int16_t choice = dialogs::menu_select(items, 3, dialogs::kMenuQuitToModuleMenu);
    if (choice == 1) audit_dialog(kCostCenterAudit);
    if (choice == 2) audit_dialog(kWorkOrderAudit);
    if (choice == 3) listing_dialog();
  }
}

}  // namespace audit
