// The output device of a report program: the dialog that chooses the device and hands
// the choice back as a value (OutputDevice), which the program keeps and passes to the
// start of a report run; the run in progress as a value too (ReportRun: its device,
// report file, lines on the current page), which the program owns and passes to every
// call of the run and of the page writer; its start, its end, the release of the
// device, and the print-mode control strings of the printer records. Owns the printer
// record last read from "UTCONFIG.DAT".
#pragma once

#include "dialogs/station_config.h"
#include "runtime/message_location.h"
#include "runtime/status.h"
#include <cstddef>
#include <cstdint>

namespace report {

// Devices ('S', 'P', 'C', 'A', 'F'); 0 when none is selected, FFh right after the
// program starts.
namespace device {
constexpr uint8_t kNone = 0;
constexpr uint8_t kNotStarted = 0xFF;
constexpr char kScreen = 'S';
constexpr char kPrinter = 'P';
constexpr char kModePrinter = 'C';
constexpr char kAuxiliaryPort = 'A';
constexpr char kFile = 'F';
}  // namespace device

// Report file handle besides an open handle.
constexpr int16_t kNoReportFile = -1;
constexpr int16_t kReportFileChosen = 255;
// The printer number when the dialog did not ask (one printer).
constexpr int16_t kOnlyPrinter = 99;
constexpr size_t kReportFileNameMax = 50;
constexpr int16_t kPrintModeCount = 10;

// The device the operator chose in the dialog, handed by value to the report run that
// writes on it (begin_report_output).
struct OutputDevice {
  uint8_t kind = device::kNone;
  int16_t print_mode = 0;  // 0 to 9, with 'C'; 0 is compressed printing
  int16_t printer_number = kOnlyPrinter;
  char report_file_name[kReportFileNameMax + 1] = "";  // with 'F'
};

// A report run: the device it was begun on and what the page writer counts. The
// program owns it (one per program, fresh when the program starts: no device started,
// no report file), begin_report_output starts it, and every call below and of the page
// writer that writes on the device is given it.
struct ReportRun {
  OutputDevice device{device::kNotStarted};
  int16_t report_file_handle = kNoReportFile;
  uint8_t page_line_count = 0;  // lines written on the current page (the page writer's)
  int32_t pages_written = 0;    // pages finished since the run began (the report's notice)

  // Whether the report file is open (not only chosen, or none).
  bool report_file_open() const {
    return report_file_handle != kReportFileChosen && report_file_handle != kNoReportFile;
  }
};

// The printer records of "UTCONFIG.DAT": printer n is record n + 33 of 810 bytes; two
// tables of ten 15-byte zero-terminated strings, by print mode.
namespace printer_record {
constexpr uint16_t kSize = dialogs::configuration_file::kRecordSize;
constexpr int32_t kFirstRecord = dialogs::configuration_file::printer_record_number(0);
constexpr size_t kModeOn = dialogs::configuration_file::kPrinterModeOn;
constexpr size_t kModeOff = dialogs::configuration_file::kPrinterModeOff;
constexpr size_t kModeStringSize = dialogs::configuration_file::kPrinterStringSize;
static_assert(kModeOn + kPrintModeCount * kModeStringSize == kModeOff);
static_assert(kModeOff + kPrintModeCount * kModeStringSize <= kSize);
}  // namespace printer_record

// send_print_mode's printer argument besides a printer number.
constexpr int16_t kSendModeOn = -1;
constexpr int16_t kSendModeOff = -2;

// Message locations of the output device.
constexpr runtime::MessageLocation kDeviceDialogLocation{69};
constexpr runtime::MessageLocation kReportOutputLocation{78};
using runtime::status::kBack;
using runtime::status::kInvalidEntry;

// The dialog: 0 when a device was chosen into `chosen`, 45 when the operator escaped
// from the first question (its kind is then 0). A printer is claimed, a report file
// made empty or created, here.
int16_t select_output_device(OutputDevice& chosen);
// Starts `run` on `chosen`, the page empty and no page written: 0, or the status of a
// failed open of the report file.
int16_t begin_report_output(ReportRun& run, const OutputDevice& chosen);
// Starts the run's output again on its own device after the operator stopped it and
// chose to go on (the page's lines and the pages written stay counted). 0, or as
// begin_report_output.
int16_t resume_report_output(ReportRun& run);
// Ends a report run (the screen waits for the operator; the report file is closed and
// a notice is kept saying where it is and how many pages it holds). 0.
int16_t end_report(ReportRun& run);
// Finishes the last page and frees the device; the run returns to no device. 0.
int16_t release_output_device(ReportRun& run);
// printer -1 / -2: sends the mode-on / mode-off string of `mode` from the printer
// record in memory; a printer number (99 meaning 0) reads that printer's record and
// sends nothing. 0, or the failing status after its message.
int16_t send_print_mode(int16_t printer, int16_t mode);

// Bytes for the terminal's auxiliary port: the screen output stream, which the
// terminal forwards to its printer between the station's port-on and port-off
// strings. Never recorded in a window shadow.
void send_to_screen_stream(const char* bytes, size_t count);

// Program initialisation: no layout, the page writer at rest and no notice kept (each
// program's run starts afresh in the program's own state). The layout memory went with
// the arena, so nothing is freed.
void close_report_outputs();

// The printer record last read (tests and the dialog's callers look at it).
const uint8_t* loaded_printer_record();

}  // namespace report
