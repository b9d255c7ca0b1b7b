// Stopping a print from the keyboard (see page_writer.h): while a run is printing,
// "!!" switches the watch off for the rest of the run, and 's' or 'S' stops the output
// and asks whether to continue, abort the print (the program starts again) or go to
// the module menu.
#include <cstring>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "files/file_service.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/report_hooks.h"
#include "runtime/program_leave.h"
#include "runtime/program_context.h"
#include "runtime/system_record.h"

namespace report {
namespace {

constexpr int16_t kStopKey = '!';
constexpr int16_t kStopKeysToEndWatch = 2;

// Abort and module menu: the run ended, the device released, every file of the
// program closed and the audit work file gone; then the program is left.
[[noreturn]] void abandon_print(ReportRun& run, bool restart_program) {
  end_report(run);
  release_output_device(run);
  page_writer().repeat_index = 0;
  files::close_all_handles(runtime::system_record().open_file_limit);
  const runtime::ProgramContext& context = runtime::program_context();
  if (std::strcmp(context.module_code, "UTIL") != 0 && report_hooks().delete_audit_work_file != nullptr) {
    report_hooks().delete_audit_work_file();
  }
  if (!restart_program) runtime::go_to_program("P00");
  char same_program[runtime::kNextProgramSize];
  console::format_text(same_program, sizeof same_program, "P%s%02d",
                       {context.module_code, int{context.program_number}});
  runtime::go_to_program(same_program);
}

void stop_output(ReportRun& run) {
  if (run.device.kind == device::kFile && run.report_file_open()) {
    files::fs_close(run.report_file_handle);
    run.report_file_handle = kReportFileChosen;
  }
  if (run.device.kind == device::kAuxiliaryPort) end_report(run);
  const char fill = static_cast<char>(console::station_byte(console::station::kFieldFill));
  for (;;) {
    console::print_text("\rSelect- Continue,Abort Print,Module Menu:%c\b", {fill});
    switch (console::read_key(1)) {
      case 'C':
      case 'c':
        console::print_text("\r%43r\r", {' '});
        if (run.device.kind == device::kFile || run.device.kind == device::kAuxiliaryPort) {
          resume_report_output(run);
        }
        return;
      case 'A':
      case 'a':
        abandon_print(run, true);
      case 'M':
      case 'm':
        abandon_print(run, false);
      default:
        console::print_text("\r%50s\rInvalid Entry - Try Again.\n", {""});
        break;
    }
  }
}

}  // namespace

void check_keyboard(ReportRun& run) {
  PageWriterState& writer = page_writer();
  while (writer.keyboard_check == 1 && console::key_waiting()) {
    const int16_t key = console::read_whole_key();
    if (key == kStopKey) {
      if (++writer.stop_keys >= kStopKeysToEndWatch) writer.keyboard_check = 0;
      continue;
    }
    writer.stop_keys = 0;
    writer.keyboard_check = 1;
    if (key == 's' || key == 'S') stop_output(run);
  }
}

}  // namespace report
