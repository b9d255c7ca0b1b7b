// The report page writer: builds each report line in a buffer as wide as the report,
// places a section's texts, fills and fields into it, writes finished lines to the
// output device, counts lines, pauses the screen every 20 lines, watches the keyboard
// for a stop request while printing, and fills or ejects the rest of a page. Owns the
// report line, the repeat index and the keyboard check.
#pragma once

#include <cstdint>

#include "report/output_device.h"
#include "runtime/message_location.h"

namespace report {

// print_section modes.
constexpr char kModeNormal = 'N';
constexpr char kModeAlignment = 'X';  // every field as a row of 'X' of its print length
constexpr char kModeBlank = 'Y';      // nothing placed: the section's lines print blank
constexpr char kModeBlankLine = 'A';  // one blank line instead of the section

// Lines of a screen page before the continue pause.
constexpr uint8_t kScreenPageLines = 20;
constexpr char kFormFeed = '\f';
constexpr runtime::MessageLocation kReportWriteLocation{66};
// A printer that did not take the report (its command failed or ended early).
constexpr int16_t kPrinterFailedMessage = 245;
constexpr const char* kContinuePrompt = "Please Enter RTN To Continue:";

struct PageWriterState {
  int16_t repeat_index = 0;    // position within a repeated line
  int16_t keyboard_check = 0;  // 1 while the stop key is watched
  int16_t stop_keys = 0;       // consecutive '!' keys seen
  int16_t poll_switch = 0;     // 1 when the current print_section watches the keyboard
  // The status of the failure that stopped the run (a report line that could not be
  // written, or what a program gave stop_report_run); 0 while it goes on. From then
  // on until the next run starts nothing more is written, so a report never goes on,
  // and never ends with its totals, past a hole.
  int16_t failed_status = 0;
};
PageWriterState& page_writer();

// The line being built: line width characters between writes.
char* report_line();
// The report line as line width spaces.
void clear_report_line();

// Every call that writes is given the run it writes for (see output_device.h): its
// device, its report file and the lines on its page.
//
// section < 0: the same section without watching the keyboard. line: the line of an
// 'R' section. mode: 'N', 'X', 'Y' or 'A'. 0.
int16_t print_section(ReportRun& run, int16_t section, int16_t line, char mode);
// Page length minus bottom reserve, the lines on the run's page, the section's lines
// and the repeat count of an 'R' section (0 otherwise). A missing section is reported
// (message 52, location 67) and leaves the last two untouched. 0 or 52.
int16_t section_page_info(const ReportRun& run, int16_t section, int16_t* available, int16_t* current,
                          int16_t* lines, int16_t* repeats);
// Writes `line` to the run's device and starts a fresh report line.
void write_report_line(ReportRun& run, const char* line);
// Completes the run's current page. 0.
int16_t end_page(ReportRun& run);

// Stops the report run after a failure the caller has shown: nothing more is written.
void stop_report_run(int16_t status);
// Whether the run was stopped by a failure.
bool report_run_failed();
// A printer write or release that failed with `status`: unless the run has already
// stopped, message 245 names the printer's device and the run stops.
void stop_report_for_printer(int16_t status);

// Takes the waiting keys while the keyboard check is on: "!!" ends the check for the
// run, 's' or 'S' stops the run's output and asks whether to continue or abort.
void check_keyboard(ReportRun& run);
// The screen's continue pause: waits for a key (control-Z opens the exit line) and
// discards the keys typed ahead.
void wait_for_continue_key();

}  // namespace report
