// Loading the station record, the station-setup fall-back and the date of the day (see
// station_config.h).
#include "dialogs/station_config.h"

#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/configuration_files.h"
#include "dialogs/messages.h"
#include "files/file_service.h"
#include "files/host_checks.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "runtime/program_leave.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "values/date_normalize.h"

namespace dialogs {

namespace {

// Between two attempts a waiting station gives the processor away, so that it does not
// spin while another station sets itself up; "Q" is still seen at once.
constexpr int kRetryPauseMs = 50;

// Opens the configuration file shared. While another station holds it exclusively the
// operator is told once and the open is retried (after a short pause) until it succeeds
// or fails otherwise; "Q" ends the process meanwhile.
int16_t open_when_unlocked(int16_t* handle) {
  bool told = false;
  for (;;) {
    const int16_t status = open_user_file(configuration_file::kName, 0, handle);
    if (status != runtime::status::kAccessDenied) return status;
    if (!told) {
      console::print_text("\n\aThe %s file is locked. Another station may be", {configuration_file::kName});
      console::print_text("\nusing Utility Program 2, Specify Station. Processing");
      console::print_text("\nwill continue as soon as the file is unlocked.");
      console::print_text("\n         Press 'Q' to Quit\n");
      told = true;
    }
    if (console::key_waiting()) {
      const int16_t key = console::read_whole_key();
      if (key == 'q' || key == 'Q') runtime::fatal_exit(0);
    }
    platform::dos().sleep_ms(kRetryPauseMs);
  }
}

// Shows a failure of the configuration file, its status at the location; returns the
// status.
int16_t reported(int16_t status, runtime::MessageLocation location) {
  show_message(location, status, configuration_file::kName);
  return status;
}

bool station_is_set_up() {
  const std::string name(console::station_text(console::station::kName));
  return name != kUndefinedStation && runtime::all_blank(name.c_str()) == 0;
}

}  // namespace

int16_t load_station_record() {
  if (runtime::console_open_flag() != 0) return 0;
  int16_t handle = -1;
  const int16_t status = open_when_unlocked(&handle);
  if (status == runtime::status::kNotFound) station_setup_fallback(0);
  if (status != 0) return reported(status, kStationRecordLocation);

  const int16_t console_number = files::console_number();
  int16_t read_status = 0;
  if (console_has_configuration(console_number)) {
    read_status =
        files::fs_read(console::station_record(), configuration_file::station_record_number(console_number),
                       configuration_file::kRecordSize, handle);
  }
  if (read_status != 0 || !console_has_configuration(console_number) || !station_is_set_up()) {
    files::fs_close(handle);
    station_setup_fallback(read_status);
  }
  console::apply_terminal_definition();
  runtime::console_open_flag() = 1;
  files::fs_close(handle);
  return 0;
}

void station_setup_fallback(int16_t status) {
  if (status != 0) show_message(kStationRecordLocation, status, configuration_file::kName);
  const char* setup_program =
      std::strncmp(runtime::kDefaultProgramName, "KORAX", 5) == 0 ? "UTIL02%02d.OVR" : "ZOLN02%02d.OVR";
  console::format_text(runtime::next_program_name(), runtime::kNextProgramSize, setup_program,
                       {static_cast<int>(runtime::system_record().release_number)});
  runtime::leave_program();
}

int16_t store_date_of_day() {
  char today[console::station::kDateSize] = {};
  char time_of_day[6] = {};
  files::fs_date_time(today, time_of_day);
  values::date_normalize(today);

  int16_t handle = -1;
  int16_t status = open_user_file(configuration_file::kName, 1, &handle);
  if (status != 0) return reported(status, kDateOfDayLocation);
  const int16_t console_number = files::console_number();
  if (!console_has_configuration(console_number)) {
    files::fs_close(handle);
    return 0;
  }
  const int32_t record_number = configuration_file::station_record_number(console_number);
  uint8_t record[configuration_file::kRecordSize];
  status = files::fs_read(record, record_number, sizeof record, handle);
  if (status == 0) {
    for (uint8_t* station : {record, console::station_record()}) {
      std::memcpy(station + console::station::kDateOfDay, today, console::station::kDateSize);
      std::memcpy(station + console::station::kDateText, today, console::station::kDateSize);
    }
    status = files::fs_write(record, record_number, sizeof record, handle);
  }
  files::fs_close(handle);
  if (status != 0) return reported(status, kDateOfDayLocation);
  return 0;
}

}  // namespace dialogs
