// ZPAY11 "Workers' Comp./Union": on entry the station's work file left by the sort
// prints at once (the W.C. audit or the union listing, as its header says); then the
// menu of the W.C. audit and of the listings of the workers' compensation codes and of
// the union entries, each with its dialog on forms 4, 5 and 7 of the program.
#include "audit/audit_dialog.h"
#include "payroll/payroll_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "audit/audit_programs.h"
#include "audit/zpay11/code_listing.h"
#include "audit/zpay11/compensation_audit.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/two_phase_audit.h"
#include "audit/zpay11/union_listing.h"
#include "audit/work_file_layout.h"
#include "dialogs/menu.h"
#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "report/output_device.h"
#include "report/report_notice.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"

namespace audit {

using namespace payroll::fields;
namespace {

// Runs the program's menu loop and its three dialogs. Each dialog sets defaults in the one Program
// object, shows forms bound to its fields, and goes on when run_steps returns true. The W.C. audit
// and the sorted union listing write a work file and hand over to the sort, and zpay11_entry
// prints that file at the next start. The code listing prints directly; the unsorted union listing
// prints its work file in the same run. The kind in the work-file header picks the print.
constexpr uint8_t kProgramNumber = 11;
constexpr const char* kRestartName = "PZPAY11";
constexpr int16_t kReportMenuItem = 2;  // "Report", which opens the listings' sub-menu

enum Form : uint8_t { kCodeForm = 4, kEmployeeForm = 5, kUnionForm = 7 };

struct Program {
  AuditFiles files;
  ReportHeading heading;
  CompensationSelection selection;
  UnionSelection unions;
  int16_t remembered_format = -1;
  report::OutputDevice device;  // the code listing's, as the device question left it
};

// The one state object lives as long as the process, so the addresses that bind_selection hands to
// the forms stay valid when its contents are reset.
Program& program() {
  static Program state;
  return state;
}

bool minutes() {
  return audit_hours_flags().minutes;
}

void bind_selection() {
  CompensationSelection& s = program().selection;
  UnionSelection& u = program().unions;
  forms::bind_variable('S', kCodeForm, 1, s.code_from);
  forms::bind_variable('S', kCodeForm, 2, s.code_to);
  forms::bind_variable('S', kEmployeeForm, 1, s.employee_from);
  forms::bind_variable('S', kEmployeeForm, 2, s.employee_to);
  forms::bind_variable('S', kEmployeeForm, 3, &s.date_from);
  forms::bind_variable('S', kEmployeeForm, 4, &s.date_to);
  forms::bind_variable('S', kUnionForm, 1, &u.number_from);
  forms::bind_variable('S', kUnionForm, 2, &u.number_to);
  forms::bind_variable('S', kUnionForm, 3, &u.class_from);
  forms::bind_variable('S', kUnionForm, 4, &u.class_to);
  forms::bind_variable('S', kUnionForm, 5, u.code_from);
  forms::bind_variable('S', kUnionForm, 6, u.code_to);
  forms::bind_variable('S', kUnionForm, 7, u.unsorted);
}

// The 8-byte header of the program's work files, with what its records are.
void encode_header(int16_t records, uint8_t (&bytes)[compensation_header::kSize]) {
  CompensationHeader header;
  header.program_number = kProgramNumber;
  header.report_format = report::report_choice().report_number;
  encode_compensation_header(header, bytes);
  // The kind goes in after the encoding, so whatever the encoding leaves in that field gives way
  // to it.
  set_compensation_work_kind(bytes, records);
}

const WorkFilePrinter& work_file_printer() {
  // One printer serves the pending work file at entry and the unsorted union listing. The lambda
  // captures nothing and reaches files and heading through program(), so both must be ready before
  // the printer is used.
  static const WorkFilePrinter printer{
      compensation_header::kSize, classify_compensation_work_file, compensation_work_file_order,
      [](const uint8_t* header, WorkKeys& keys, const report::OutputDevice& device, report::ReportRun& run) {
        Program& p = program();
        if (compensation_work_kind(header) == kUnionListingRecords) {
          print_union_listing(keys, p.files, p.heading, minutes(), device, run);
        } else {
          print_compensation_audit(keys, p.files, p.heading, minutes(), device, run);
        }
      }};
  return printer;
}

// Defaults are set before the forms are shown, so the operator starts from the full ranges. When
// run_steps returns false, nothing is extracted and the forms are just blanked.
void audit_dialog() {
  Program& p = program();
  reset_compensation_selection(p.selection);
  show_forms({kCodeForm, kEmployeeForm});
  size_t at = 0;
  if (run_steps({format_step(program().remembered_format), form_step(kCodeForm), form_step(kEmployeeForm)},
                at)) {
    uint8_t bytes[compensation_header::kSize];
    encode_header(kCompensationAuditRecords, bytes);
    // The header bytes hold the report format and the kind, which is how the print after the sort
    // knows what the keys are. kRestartName names the program to come back to.
    extract_and_sort(WorkFileKind{compensation_header::kSize, compensation_key::kSize, kRestartName}, bytes,
                     [&](int16_t handle, int32_t& written) {
                       return extract_compensation_keys(p.selection, p.files, handle, written,
                                                        status_line_progress());
                     });
  }
  blank_forms({kFormatListForm, kFormatQuestionForm, kCodeForm, kEmployeeForm});
}

// Needs no work file: print_code_listing gets the selection and the files and prints at once, so
// the device is asked for here as the last step.
void code_listing_dialog() {
  Program& p = program();
  reset_compensation_selection(p.selection);
  show_forms({kCodeForm});
  const std::vector<DialogStep> steps = {format_step(program().remembered_format), form_step(kCodeForm),
                                         device_step(p.device)};
  size_t at = 0;
  if (run_steps(steps, at)) {
    fill_heading(p.heading);
    report::ReportRun run;  // from the start of the listing to the device's release
    print_code_listing(p.selection, p.files, p.heading, minutes(), p.device, run);
    report::release_output_device(run);
    report::release_print_layout();
  }
  blank_forms({kFormatListForm, kFormatQuestionForm, kCodeForm});
}

void union_listing_dialog() {
  Program& p = program();
  reset_union_selection(p.unions);
  show_forms({kUnionForm});
  size_t at = 0;
  if (run_steps({format_step(program().remembered_format), form_step(kUnionForm)}, at)) {
    uint8_t bytes[compensation_header::kSize];
    encode_header(kUnionListingRecords, bytes);
    const WorkFileKind kind{compensation_header::kSize, union_record::kSize, kRestartName,
                            "No union entries selected"};
    const KeyWriter write = [&](int16_t handle, int32_t& written) {
      return extract_union_records(p.unions, p.files, handle, written);
    };
    // Only a capital "Y" takes the path without the sort; a blank or another letter sorts the
    // records into union code order.
    if (p.unions.unsorted[0] != 'Y') {
      extract_and_sort(kind, bytes, write);
    } else {
      int16_t handle = -1;
      int32_t written = 0;
      // Printing needs both a status of 0 and a handle; one still at -1 is not printed.
      if (extract_only(kind, bytes, write, handle, written) == 0 && handle >= 0) {
        fill_heading(p.heading);
        print_work_file(work_file_printer(), handle, bytes, union_record::kSize);
      }
    }
  }
  blank_forms({kFormatListForm, kFormatQuestionForm, kUnionForm});
}

}  // namespace

int16_t zpay11_entry() {
  Program& p = program();
  // The static state may still hold an earlier run of the program, so it goes back to its initial
  // values before files are opened into it.
  p = Program{};
  start_audit_program(kProgramNumber, "Workers' Comp./Union",
                      {file_number::kEmployees, file_number::kEmployeeNumberIndex, file_number::kCodeTable,
                       file_number::kCodeIndex, file_number::kHeaders, file_number::kLines},
                      p.files);
  bind_selection();
  fill_heading(p.heading);
  // Comes after the files are open and the heading is filled, because the pending print uses both.
  print_pending_work_file(work_file_printer());

  static const char* const items[] = {nullptr, "W.C. Audit", "Report"};
  static const char* const reports[] = {nullptr, "Workers' Comp", "Union"};
  // The loop has no exit of its own: the program is left from inside a call. Choice 1 runs its
  // dialog and returns to the menu, choice 2 goes on to the sub-menu.
  for (;;) {
    dialogs::screen_reset(dialogs::kScreenWithHeader);
    report::show_kept_report_notice();
    const int16_t choice = dialogs::menu_select(items, 2, dialogs::kMenuQuitToModuleMenu);
    if (choice == 1) audit_dialog();
    if (choice != kReportMenuItem) continue;
    // The sub-menu's help is its own, keyed by the item that opened it.
    const int16_t listing = dialogs::menu_select(reports, 2, dialogs::kMenuQuitReturns, kReportMenuItem);
    if (listing == 1) code_listing_dialog();
    if (listing == 2) union_listing_dialog();
  }
}

}  // namespace audit
