// Overlay 00 of the utility module (stand-in): UTIL02, the station setup. The operator
// chooses this console's terminal preset, names the station, chooses the field-fill
// character and the date of the day, and sets the device name and the compressed-print
// strings of printers 0 to 5. "UTCONFIG.DAT" is held exclusively from the first screen
// to the last write, so other stations starting meanwhile wait for it.
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "dialogs/station_config.h"
#include "console/station_record.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/file_service_status.h"
#include "platform/dos_system.h"
#include "shell/dispatcher.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/text_helpers.h"
#include "values/date_normalize.h"

namespace {

namespace config = dialogs::configuration_file;
namespace fs_status = files::fs_status;
constexpr uint16_t kRecordLength = config::kRecordSize;
constexpr int kMaxPresets = 8;
constexpr int kPrinters = 6;
// The compressed-print strings are those of print mode 0, the first of each table.
constexpr size_t kModeStringSize = config::kPrinterStringSize;
constexpr runtime::MessageLocation kConfigurationWriteLocation{50};

struct Presets {
  uint8_t records[kMaxPresets][kRecordLength];
  int count = 0;
};

// Reads the presets the installation ships (records 1 on of "UTPRESET.DAT").
int16_t read_presets(Presets& presets) {
  std::string name = files::shared_directory() + "UTPRESET.DAT";
  int16_t handle = -1;
  int16_t status = files::fs_open(name.data(), 0, &handle);
  if (status != 0) return status;
  while (presets.count < kMaxPresets &&
         files::fs_read(presets.records[presets.count], presets.count + 1, kRecordLength, handle) == 0) {
    presets.records[presets.count][console::kStationTextSize - 1] = '\0';
    ++presets.count;
  }
  files::fs_close(handle);
  return presets.count > 0 ? fs_status::kOk : fs_status::kNotFound;
}

// Opens the configuration file exclusively, waiting while another station has it.
int16_t claim_configuration(int16_t& handle) {
  std::string name = files::user_directory() + config::kName;
  for (bool told = false;;) {
    int16_t status = files::fs_open(name.data(), 1, &handle);
    if (status != fs_status::kAccessDenied) return status;
    if (!told) {
      console::print_text("\nUTCONFIG.DAT is in use by another station. Waiting (Q to quit)...");
      told = true;
    }
    int16_t key = console::read_key(-1);
    if (key != 0) {
      console::read_key(0);
      if (key == 'Q' || key == 'q') runtime::fatal_exit(0);
    }
    platform::dos().sleep_ms(200);
  }
}

// One field on the setup screen: a label and an edited text; Escape leaves setup.
void ask(int16_t row, const char* label, char* text, int16_t length) {
  console::print_at(row, 2, 0, "%-28s", {label});
  for (;;) {
    int16_t result = console::edit_field(row, 31, 0, length, text);
    if (result == console::kKeyEscape) {
      dialogs::screen_reset(dialogs::kScreenClearOnly);
      runtime::fatal_exit(0);
    }
    if (result == 0 || result == console::kFieldUnchanged) break;
  }
  // The editor leaves trailing blanks of a shortened text; the record holds texts.
  for (int16_t end = static_cast<int16_t>(std::strlen(text)); end > 0 && text[end - 1] == ' '; --end) text[end - 1] = '\0';
}

void copy_field(uint8_t* record, size_t offset, size_t size, const char* text) {
  std::memset(record + offset, 0, size);
  runtime::copy_text_to(reinterpret_cast<char*>(record + offset), size, text);
}

int16_t station_setup_entry() {
  runtime::set_program_context("UTIL", "02.00", "Station Setup", 2);
  runtime::copy_text_to(runtime::program_context().company_code, 3, "00");
  int16_t console_number = shell::console_number();

  Presets presets;
  if (read_presets(presets) != 0) {
    console::print_text("\nThe terminal presets (UTPRESET.DAT) are not installed.\n");
    runtime::fatal_exit(0);
  }
  // Until a preset is chosen the screen is painted as the first preset would.
  std::memcpy(console::station_record(), presets.records[0], kRecordLength);
  console::apply_terminal_definition();
  runtime::console_open_flag() = 1;

  int16_t configuration = -1;
  if (claim_configuration(configuration) != 0) {
    console::print_text("\nUTCONFIG.DAT cannot be opened.\n");
    runtime::fatal_exit(0);
  }
  uint8_t station[kRecordLength];
  if (files::fs_read(station, config::station_record_number(console_number), kRecordLength, configuration) != 0) std::memset(station, 0, sizeof station);

  dialogs::screen_reset(dialogs::kScreenWithHeader);
  console::print_at(3, 2, 1, "Station setup of console %02d", {static_cast<int>(console_number)});
  for (int k = 0; k < presets.count; ++k) {
    console::print_at(static_cast<int16_t>(5 + k), 4, 0, "%d  %s",
                      {k + 1, reinterpret_cast<const char*>(presets.records[k])});
  }
  char choice[2] = "1";
  int preset = 0;
  for (;;) {
    ask(11, "Terminal preset:", choice, 1);
    preset = choice[0] - '1';
    if (preset >= 0 && preset < presets.count) break;
    console::print_at(dialogs::kMessageRow, 0, 1, "Please enter a preset number from 1 to %d.\a", {presets.count});
  }
  std::memcpy(station, presets.records[preset], kRecordLength);

  char name[console::kStationTextSize];
  runtime::copy_text_to(name, sizeof name, reinterpret_cast<const char*>(presets.records[preset]));
  ask(12, "Station name:", name, console::kStationTextSize - 1);
  if (runtime::all_blank(name) != 0 || std::strcmp(name, "UNDEFINED") == 0) {
    console::format_text(name, sizeof name, "Station %02d", {static_cast<int>(console_number)});
  }
  copy_field(station, console::station::kName, console::kStationTextSize, name);

  char fill[2] = {static_cast<char>(station[console::station::kFieldFill]), '\0'};
  ask(13, "Field-fill character:", fill, 1);
  if (fill[0] != '\0') station[console::station::kFieldFill] = static_cast<uint8_t>(fill[0]);

  char date[console::station::kDateSize];
  char time[6];
  files::fs_date_time(date, time);
  for (;;) {
    ask(14, "Date of the day:", date, console::station::kDateSize - 1);
    values::date_normalize(date);
    if (std::strcmp(date, "00/00/00") != 0) break;
    files::fs_date_time(date, time);
  }
  copy_field(station, console::station::kDateOfDay, console::station::kDateSize, date);
  copy_field(station, console::station::kDateText, console::station::kDateSize, date);

  console::print_at(14, 44, 1, "Printers: device, compressed on/off");
  for (int printer = 0; printer < kPrinters; ++printer) {
    uint8_t record[kRecordLength];
    int32_t number = config::printer_record_number(static_cast<int16_t>(printer));
    if (files::fs_read(record, number, kRecordLength, configuration) != 0) std::memset(record, 0, sizeof record);
    int16_t row = static_cast<int16_t>(15 + printer);
    char device[11], on[kModeStringSize], off[kModeStringSize];
    runtime::copy_text_to(device, sizeof device, reinterpret_cast<const char*>(record + config::kPrinterName));
    runtime::copy_text_to(on, sizeof on, reinterpret_cast<const char*>(record + config::kPrinterModeOn));
    runtime::copy_text_to(off, sizeof off, reinterpret_cast<const char*>(record + config::kPrinterModeOff));
    console::print_at(row, 2, 0, "%-7d", {printer});
    struct PrinterField {
      int16_t column;
      char* text;
      int16_t length;
    };
    for (PrinterField field : {PrinterField{10, device, 10}, PrinterField{22, on, 14}, PrinterField{38, off, 14}}) {
      for (;;) {
        int16_t result = console::edit_field(row, field.column, 0, field.length, field.text);
        if (result == console::kKeyEscape) {
          dialogs::screen_reset(dialogs::kScreenClearOnly);
          runtime::fatal_exit(0);
        }
        if (result == 0 || result == console::kFieldUnchanged) break;
      }
    }
    copy_field(record, config::kPrinterName, config::kPrinterNameSize, device);
    copy_field(record, config::kPrinterModeOn, kModeStringSize, on);
    copy_field(record, config::kPrinterModeOff, kModeStringSize, off);
    files::fs_write(record, number, kRecordLength, configuration);
  }

  int16_t status = files::fs_write(station, config::station_record_number(console_number), kRecordLength, configuration);
  files::fs_close(configuration);
  if (status != 0) {
    dialogs::show_message(kConfigurationWriteLocation, status, config::kName);
    shell::go_to_program("PUTIL02");
  }
  std::memcpy(console::station_record(), station, kRecordLength);
  shell::go_to_program("MAINMENU");
}

const shell::ProgramRecord kPrograms[] = {
    {"UTIL02", station_setup_entry, "00"},
    {nullptr, nullptr, nullptr},
};

}  // namespace

int main(int argc, char** argv) {
  static const shell::ExecutableIdentity identity{"UTIL0002.OVR", kPrograms};
  shell::executable_start(identity, argc, argv);
}
