// Report lines and pages (see page_writer.h): the report line buffer, the writing of
// a finished line to the chosen device with its line end, the screen's pause every 20
// lines, and the end of a page (the screen's pause, a form feed without a layout,
// blank lines to the page length with one).
#include <cstring>

#include "console/keyboard.h"
#include "console/field_hooks.h"
#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "console/station_record.h"
#include "files/file_service.h"
#include "files/file_service_printer.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"

namespace report {
namespace {

// A line of the widest report, its line end and a terminator.
constexpr size_t kLineCapacity = 256;
char line_buffer[kLineCapacity + 1];
PageWriterState writer;

constexpr int16_t kScreenColumns = 80;
constexpr int16_t kExitLineKey = 26;
constexpr int16_t kExitLineAsStream = 0;

bool only_spaces(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != ' ') return false;
  }
  return true;
}

// The console writes video memory itself: a full 80-column line wraps the cursor.
bool wraps_by_itself() {
  return console::station_byte(console::station::kVideoMode) != 0;
}

void write_to_screen(const ReportRun& run, const char* line, size_t length) {
  const uint8_t lines = run.page_line_count;
  if (lines != 0 && lines % kScreenPageLines == 0) {
    console::print_text("%-79.79s", {kContinuePrompt});
    wait_for_continue_key();
    console::print_text("\r%40s\r", {""});
  }
  const bool line_end = !(length == static_cast<size_t>(kScreenColumns) && wraps_by_itself());
  console::print_text(line_end ? "%s\n" : "%s", {line});
}

}  // namespace

PageWriterState& page_writer() {
  return writer;
}

char* report_line() {
  return line_buffer;
}

void clear_report_line() {
  const size_t width = layout_state().line_width;
  std::memset(line_buffer, ' ', width);
  line_buffer[width] = '\0';
}

void stop_report_run(int16_t status) {
  if (writer.failed_status == 0) writer.failed_status = status;
}

bool report_run_failed() {
  return writer.failed_status != 0;
}

void stop_report_for_printer(int16_t status) {
  if (report_run_failed()) return;
  const char* device = files::printer_state().device;
  dialogs::show_message(kReportWriteLocation, kPrinterFailedMessage, device[0] != '\0' ? device : "PRN");
  stop_report_run(status);
}

void write_report_line(ReportRun& run, const char* line) {
  if (report_run_failed()) {
    clear_report_line();
    return;
  }
  char text[kLineCapacity + 3];
  size_t length = strnlen(line, kLineCapacity);
  std::memcpy(text, line, length);
  const uint8_t target = run.device.kind;
  if (target != device::kFile && target != device::kScreen && only_spaces(text, length)) length = 0;
  text[length] = '\0';
  if (target == device::kScreen) {
    write_to_screen(run, text, length);
  } else {
    std::memcpy(text + length, "\r\n", 3);
    const auto size = static_cast<uint16_t>(length + 2);
    if (target == device::kAuxiliaryPort) {
      send_to_screen_stream(text, size);
    } else if (target == device::kPrinter || target == device::kModePrinter) {
      const int16_t status = files::fs_printer_write(text, size);
      if (status != 0) stop_report_for_printer(status);
    } else if (target == device::kFile) {
      const int16_t status = files::fs_write(text, -1, size, run.report_file_handle);
      if (status != 0) {
        // The line is lost (a full disk): the report stops here rather than go on
        // past the hole.
        dialogs::show_message(kReportWriteLocation, status, run.device.report_file_name);
        stop_report_run(status);
      }
    }
  }
  ++run.page_line_count;
  clear_report_line();
  if (writer.poll_switch == 1) check_keyboard(run);
}

void wait_for_continue_key() {
  if (console::read_whole_key() == kExitLineKey) console::run_exit_line(kExitLineAsStream);
  console::discard_waiting_keys();
}

int16_t end_page(ReportRun& run) {
  if (run.device.kind == device::kScreen) {
    console::print_text("\n\n%-79.79s", {kContinuePrompt});
    wait_for_continue_key();
    console::print_text("\r");
  } else if (no_layout()) {
    layout_state().line_width = 1;
    const char form_feed[] = {kFormFeed, '\0'};
    write_report_line(run, form_feed);
  } else {
    // A run that failed writes no more lines (and counts none): its page is not padded.
    while (!report_run_failed() && run.page_line_count < layout_state().page_length) {
      clear_report_line();
      write_report_line(run, report_line());
    }
  }
  run.page_line_count = 0;
  ++run.pages_written;
  return 0;
}

}  // namespace report
