// The print-mode control strings (see output_device.h): a printer's record read from
// "%sUTCONFIG.DAT" and kept in memory, and its mode-on and mode-off strings sent to the
// printer.
#include <cstring>
#include <string>

#include "dialogs/messages.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "report/output_device.h"

namespace report {
namespace {

constexpr const char* kConfigurationFile = "UTCONFIG.DAT";
// Zero until the first load, so a mode string sent before then is empty and nothing is written;
// each load reuses the buffer, so it holds one printer at a time.
uint8_t printer_record_bytes[printer_record::kSize];

// `table` is the offset of the mode-on or mode-off strings within the record; a mode outside the
// table sends nothing and still returns 0.
int16_t send_mode_string(size_t table, int16_t mode) {
  if (mode < 0 || mode >= kPrintModeCount) return 0;
  const auto* text =
      reinterpret_cast<const char*>(printer_record_bytes + table + printer_record::kModeStringSize * mode);
  // A string filling its whole slot has no terminator, so the slot size bounds the length.
  const size_t length = strnlen(text, printer_record::kModeStringSize);
  if (length > 0) files::fs_printer_write(text, static_cast<uint16_t>(length));
  return 0;
}

}  // namespace

const uint8_t* loaded_printer_record() {
  return printer_record_bytes;
}

// Two marker values of `printer` send from the record in memory; other values load a record and
// ignore `mode`, so the load comes first.
int16_t send_print_mode(int16_t printer, int16_t mode) {
  std::string name = files::user_directory() + kConfigurationFile;
  if (printer == kSendModeOff) return send_mode_string(printer_record::kModeOff, mode);
  if (printer == kSendModeOn) return send_mode_string(printer_record::kModeOn, mode);
  if (printer == kOnlyPrinter) printer = 0;
  int16_t handle = -1;
  int16_t status = files::fs_open(name.data(), 0, &handle);
  if (status != 0) return dialogs::show_message(kReportOutputLocation, status, kConfigurationFile);
  status = files::fs_read(printer_record_bytes, printer + printer_record::kFirstRecord, printer_record::kSize,
                          handle);
  // Closed before the status is checked, so a failed read leaves no open handle.
  files::fs_close(handle);
  if (status != 0) return dialogs::show_message(kReportOutputLocation, status, kConfigurationFile);
  return 0;
}

}  // namespace report
