// The dialogs of the audit programs (see audit_dialog.h).
#include "audit/audit_dialog.h"

#include <cstring>

#include "payroll/payroll_fields.h"
#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "console/station_record.h"
#include "dialogs/company_file.h"
#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/form_frame.h"
#include "forms/screen_formats.h"
#include "report/output_device.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "storage/record_file.h"
#include "values/calendar.h"

namespace audit {

using namespace payroll::fields;

// Carries an audit program from start to report heading. start_audit_program comes first, because
// the heading, the hours flags and the file handles rest on the context and files it sets up. The
// questions are a vector of callables: building a step asks nothing, and run_steps calls the one
// at `at` and moves that index by the status it returns. Steps pass their answers on through
// variables they hold by reference.
bool run_steps(const std::vector<DialogStep>& steps, size_t& at) {
  bool forward = true;
  while (at < steps.size()) {
    int16_t status = steps[at]();
    // A skipped step takes the direction of travel. If step 1 does not apply, going back from step
    // 2 turns its skip into kBack and lands on step 0; a plain 0 would bounce the operator forward
    // to step 2.
    if (status == kSkipStep) status = forward ? 0 : forms::kBack;
    if (status == forms::kBack) {
      // Tested before the decrement, since `at` is unsigned and would wrap round to a huge index.
      if (at == 0) return false;
      forward = false;
      --at;
    } else if (status == 0) {
      if (at + 1 == steps.size()) return true;
      forward = true;
      ++at;
    }
  }
  // Reached only when `at` starts past the last step, as with an empty list.
  return false;
}

DialogStep form_step(uint8_t form) {
  return [form] {
    int16_t position = 0;
    return forms::enter_form(form, 0, position);
  };
}

DialogStep format_step(int16_t& remembered) {
  // Held by reference so the value lasts from one asking to the next; the variable must outlive
  // the step.
  return [&remembered] {
    forms::paint_form(kFormatListForm);
    forms::paint_form(kFormatQuestionForm);
    return report::choose_report_format(remembered);
  };
}

DialogStep device_step(report::OutputDevice& chosen) {
  return [&chosen] {
    report::open_print_layout();
    // On success the layout stays open for the caller. Every other status releases it and becomes
    // kBack, so run_steps never repeats this step directly.
    if (report::select_output_device(chosen) == 0) return int16_t{0};
    report::release_print_layout();
    return forms::kBack;
  };
}

void start_audit_program(uint8_t program_number, const char* title,
                         std::initializer_list<int16_t> file_numbers, AuditFiles& files) {
  runtime::set_program_context("ZPAY", "02.00", title, program_number);
  shell::program_init();
  report::report_choice().program_number = program_number;
  if (forms::load_screen_formats() != 0) shell::go_to_program("P00");
  files = AuditFiles{};
  if (open_audit_files(file_numbers, files) != 0) shell::go_to_program("P00");
  read_hours_flags(files.employees);
}

void show_forms(std::initializer_list<uint8_t> forms) {
  for (uint8_t form : forms) {
    forms::paint_form(form);
    forms::show_form_fields(form, 0);
  }
}

void blank_forms(std::initializer_list<uint8_t> forms) {
  for (uint8_t form : forms) forms::screen_reset(form);
}

void fill_heading(ReportHeading& heading) {
  char date[values::kDateTextSize] = "";
  runtime::copy_text_to(
      date, sizeof date,
      reinterpret_cast<const char*>(console::station_record() + console::station::kDateOfDay));
  heading.date = values::date_to_days(date);
  heading.page = 0.0;
  runtime::copy_text_to(heading.company_code, sizeof heading.company_code,
                        runtime::program_context().company_code);
  const uint8_t* company = dialogs::company_record();
  char name[dialogs::company_file::kHeaderTitle - dialogs::company_file::kCompanyName + 1] = "";
  std::memcpy(name, company + dialogs::company_file::kCompanyName, sizeof name - 1);
  runtime::copy_text_to(heading.company_name, sizeof heading.company_name, name);
}

void read_hours_flags(int16_t employees_handle) {
  int32_t control = 0;
  AuditHoursFlags& flags = audit_hours_flags();
  // Reset before the read, so a failed one leaves defaults and not the flags of an earlier
  // program.
  flags = AuditHoursFlags{};
  if (employees_handle < 0 ||
      storage::record_op(storage::kControlRecordType, control, employees_handle, 'G') != 0) {
    return;
  }
  flags.minutes =
      field_number(employees_handle, control_field::kHoursAndMinutes, storage::kControlRecordType) != 0;
  flags.print_as_minutes =
      field_number(employees_handle, control_field::kHoursDisplay, storage::kControlRecordType) != 0;
}

int16_t file_capacity(int16_t handle) {
  int32_t control = 0;
  if (handle < 0 || storage::record_op(storage::kControlRecordType, control, handle, 'G') != 0) return 0;
  const double capacity = field_number(handle, counts_field::kCapacity, storage::kControlRecordType);
  // Clamped before the cast, as converting a double outside the int16_t range is undefined: 40000
  // gives 32767 and -5 gives 0.
  return static_cast<int16_t>(capacity > 32767 ? 32767 : capacity < 0 ? 0 : capacity);
}

}  // namespace audit
