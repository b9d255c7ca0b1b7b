// Steps of the program shell that belong to parts of the framework built later
// (station configuration and company files, the report writer). Each is a function
// pointer that its unit sets when it is linked in; a step without one is skipped, and
// the shell behaves as the installation would without that part.
#pragma once

#include <cstdint>

namespace shell {

struct FrameworkHooks {
  // The module's company code for this console from the application table: 0, or a
  // status (25 when the module is not in the table).
  int16_t (*company_code)(const char* module_code, char* company_code_out) = nullptr;
  // Loads this console's station record; 0 when loaded.
  int16_t (*load_station_record)() = nullptr;
  // Stores today's date as the station's date of the day.
  void (*store_date_of_day)() = nullptr;
  // Checks the operator's authorization for the running program: 0, or 22 refused.
  int16_t (*check_authorization)() = nullptr;
  // Loads the company header of the current module and company.
  void (*load_company_header)() = nullptr;
  // Marks both output contexts of the report writer as closed.
  void (*close_report_outputs)() = nullptr;
};

FrameworkHooks& framework_hooks();

}  // namespace shell
