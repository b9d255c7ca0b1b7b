// A report run on the chosen device (see output_device.h): the start of a run (port-on
// string, print mode, report file opened for appending, the screen cleared for a
// scrolling report), its end (a report file's notice), the release of the device, and
// the page writer and layout put to rest at program start. The run itself is the
// program's, given to each call.
#include "console/cell_writers.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "console/station_record.h"
#include "files/file_service.h"
#include "files/file_service_printer.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "report/report_notice.h"
#include "runtime/program_context.h"

namespace report {
namespace {

namespace station = console::station;

constexpr int16_t kStreamRow = 23;
constexpr uint16_t kOpenExclusiveAppend = 3;

void send_station_text(size_t offset) {
  const std::string_view text = console::station_text(offset);
  send_to_screen_stream(text.data(), text.size());
}

// The screen as a scrolling report: cleared, the cursor on line 23, the output not
// recorded in the shadow and sent as stream output.
void start_screen_report() {
  if (console::station_byte(console::station::kVideoMode) != 0 && runtime::console_open_flag() != 0) {
    console::clear_screen(static_cast<int16_t>(console::attribute_word()));
    console::home_cursor();
  } else {
    // The length is passed explicitly because a string view need not end in a zero byte.
    const std::string_view clear = console::station_text(console::station::kReportClearScreen);
    console::print_at(0, 0, 0, "%.*s", {static_cast<int>(clear.size()), clear.data()});
  }
  console::move_to(kStreamRow, 0);
  console::flush_output();
  // Lowered by one here and raised by one in end_screen_report, so each start on the screen needs
  // exactly one end, or the level stays shifted.
  --console::shadow_recording_level();
  runtime::console_open_flag() = 0;
}

void end_screen_report(const ReportRun& run) {
  if (run.page_line_count != 0) {
    console::print_text("\n\n%s", {kContinuePrompt});
    console::read_whole_key();
  }
  ++console::shadow_recording_level();
  runtime::console_open_flag() = 1;
  if (run.page_line_count != 0) console::clear_line(kStreamRow);
  console::discard_waiting_keys();
}

}  // namespace

void send_to_screen_stream(const char* bytes, size_t count) {
  // The level is set to 0 whatever the caller had, and the saved value comes back only after the
  // flush.
  int16_t& recording = console::shadow_recording_level();
  const int16_t level = recording;
  recording = 0;
  for (size_t i = 0; i < count; ++i) console::put_char(static_cast<uint8_t>(bytes[i]));
  console::flush_output();
  recording = level;
}

int16_t begin_report_output(ReportRun& run, const OutputDevice& chosen) {
  run.device = chosen;
  run.report_file_handle = chosen.kind == device::kFile ? kReportFileChosen : kNoReportFile;
  run.page_line_count = 0;
  run.pages_written = 0;
  return resume_report_output(run);
}

int16_t resume_report_output(ReportRun& run) {
  PageWriterState& writer = page_writer();
  writer.keyboard_check = 1;
  writer.stop_keys = 0;
  writer.failed_status = 0;
  switch (run.device.kind) {
    case device::kAuxiliaryPort:
      send_station_text(console::station::kAuxiliaryOn);
      break;
    case device::kModePrinter:
      send_print_mode(kSendModeOn, run.device.print_mode);
      break;
    case device::kFile:
      if (run.report_file_handle == kReportFileChosen) {
        int16_t handle = -1;
        const int16_t status =
            files::fs_open_typed(run.device.report_file_name, kOpenExclusiveAppend, &handle);
        if (status != 0)
          return dialogs::show_message(kReportOutputLocation, status, run.device.report_file_name);
        run.report_file_handle = handle;
      }
      break;
    case device::kScreen:
      start_screen_report();
      break;
    default:
      break;
  }
  return 0;
}

int16_t end_report(ReportRun& run) {
  switch (run.device.kind) {
    case device::kAuxiliaryPort:
      send_station_text(console::station::kAuxiliaryOff);
      break;
    case device::kFile:
      if (run.report_file_open()) {
        if (run.page_line_count != 0 && !report_run_failed()) end_page(run);
        // The report's last lines reach the disk when the file is closed: a failure
        // there is a failed write of the report.
        const int16_t status = files::fs_close(run.report_file_handle);
        run.report_file_handle = kReportFileChosen;
        if (status != 0 && !report_run_failed()) {
          dialogs::show_message(kReportWriteLocation, status, run.device.report_file_name);
          stop_report_run(status);
        }
        if (!report_run_failed()) keep_report_file_notice(run.device.report_file_name, run.pages_written);
      }
      break;
    case device::kScreen:
      end_screen_report(run);
      break;
    default:
      break;
  }
  return 0;
}

int16_t release_output_device(ReportRun& run) {
  switch (run.device.kind) {
    case device::kAuxiliaryPort:
      if (run.page_line_count != 0) {
        send_station_text(console::station::kAuxiliaryOn);
        end_page(run);
        send_station_text(console::station::kAuxiliaryOff);
      }
      break;
    case device::kPrinter:
    case device::kModePrinter:
      if (run.page_line_count != 0) end_page(run);
      if (run.device.kind == device::kModePrinter) send_print_mode(kSendModeOff, run.device.print_mode);
      // The printer's last bytes, and its command's end, are known only here.
      if (const int16_t status = files::fs_printer_close(); status != 0) stop_report_for_printer(status);
      if (!report_run_failed()) {
        const char* device = files::printer_state().device;
        keep_report_printer_notice(device[0] != '\0' ? device : "PRN", run.pages_written);
      }
      break;
    case device::kScreen:
      dialogs::screen_reset(dialogs::kScreenWithHeader);
      break;
    default:
      break;
  }
  run.device.kind = device::kNone;
  run.device.report_file_name[0] = '\0';
  run.page_line_count = 0;
  run.report_file_handle = kNoReportFile;
  return 0;
}

void close_report_outputs() {
  keep_report_notice("");
  forget_print_layout();
  install_print_variable_binding();
  page_writer() = PageWriterState{};
}

}  // namespace report
