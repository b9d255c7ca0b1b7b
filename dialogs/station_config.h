// The station's configuration at program start: the configuration file "UTCONFIG.DAT"
// (one 810-byte record per console and per printer), loading this console's station
// record into memory while waiting for a station that holds the file exclusively, the
// fall-back to the station-setup program for a station that is not set up, and the
// date of the day written into the station record in memory and in the file.
//
// The printer record:
//
//   Offset  Size  Field
//   0       25    printer name: the installation's device name
//   25      150   ten mode-on strings of 15 bytes, print modes 0 to 9
//   175     150   ten mode-off strings of 15 bytes
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/station_record.h"
#include "files/host_checks.h"
#include "files/record_file_header.h"
#include "runtime/message_location.h"

namespace dialogs {

namespace configuration_file {
constexpr const char* kName = "UTCONFIG.DAT";
// Every record is as long as a station record.
constexpr uint16_t kRecordSize = console::kStationRecordSize;
// Record c + 1 is the station record of console c, record p + 33 the printer record of
// printer p.
constexpr int32_t station_record_number(int16_t console_number) {
  return console_number + 1;
}
constexpr int32_t printer_record_number(int16_t printer_number) {
  return printer_number + 33;
}
constexpr int kConsoles = files::kConsoles;  // consoles 0 to 31
constexpr int kPrinters = 8;                 // printers 0 to 7, the highest number a host allows
// Record 0: the record file header, then a title of 25 bytes.
constexpr size_t kTitle = files::kFileHeaderSize;
// Printer record: the printer's name (the installation's device name, 25 bytes), ten
// mode-on strings of 15 bytes from offset 25, ten mode-off strings from offset 175.
constexpr size_t kPrinterName = 0;
constexpr size_t kPrinterNameSize = 25;
constexpr size_t kPrinterModeOn = 25;
constexpr size_t kPrinterModeOff = 175;
constexpr size_t kPrinterStringSize = 15;
constexpr int kPrinterStringCount = 10;
static_assert(kPrinterName + kPrinterNameSize == kPrinterModeOn);
static_assert(kPrinterModeOn + kPrinterStringSize * kPrinterStringCount == kPrinterModeOff);
static_assert(kPrinterModeOff + kPrinterStringSize * kPrinterStringCount <= kRecordSize);
}  // namespace configuration_file

// The name of a station that is not set up (all blanks mean the same).
constexpr const char* kUndefinedStation = "UNDEFINED";

// Message locations of the configuration file.
constexpr runtime::MessageLocation kStationRecordLocation{50};
constexpr runtime::MessageLocation kDateOfDayLocation{136};

// Loads this console's station record once per process (until a chain shuts the
// console down) and takes its terminal definition into the console. Returns 0 when
// loaded; a station without a usable record leaves for the station-setup program; any
// other failure to open the file is shown (at location 50) and returned.
int16_t load_station_record();

// Leaves the program for the station-setup program, after showing a non-zero status as
// a message at location 50 with "UTCONFIG.DAT".
[[noreturn]] void station_setup_fallback(int16_t status);

// Writes today's date into both date fields of the station record, in memory and in
// the file (opened exclusively for one read-modify-write). 0, or the status of the
// failed step after that message at location 136.
int16_t store_date_of_day();

}  // namespace dialogs
