// Program initialisation: what every program entry calls first, after setting its
// module code, version, title and program number. Loads the station configuration,
// the message cache, the date of the day, the company code, checks the operator's
// authorization and loads the company header.
#include <cstring>

#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "console/station_record.h"
#include "shell/dispatcher.h"
#include "shell/framework_hooks.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "values/date_normalize.h"

namespace shell {
namespace {

constexpr int16_t kAuthorizationRefused = 22;

// The station record's date of the day is checked in the shared file-name buffer; an
// invalid one is replaced by today's date.
void check_date_of_day() {
  char* date = runtime::file_name_buffer();
  runtime::copy_text_to(date, 9, reinterpret_cast<const char*>(console::station_record() + console::station::kDateOfDay));
  values::date_normalize(date);
  if (std::strcmp(date, "00/00/00") == 0 && framework_hooks().store_date_of_day != nullptr) {
    framework_hooks().store_date_of_day();
  }
}

}  // namespace

void program_init() {
  FrameworkHooks& hooks = framework_hooks();
  runtime::ProgramContext& context = runtime::program_context();
  if (hooks.load_station_record != nullptr) hooks.load_station_record();
  if (runtime::console_open_flag() == 0) {
    go_to_program(std::strncmp(kDefaultProgramName, "KORAX", 5) == 0 ? "PUTIL02" : "PZOLN02");
  }
  console::set_attributes(0);
  console::format_text(context.release_text, sizeof context.release_text, "%02d",
                       {static_cast<int>(runtime::system_record().release_number)});
  if (hooks.close_report_outputs != nullptr) hooks.close_report_outputs();
  if (!dialogs::message_cache_loaded()) dialogs::load_message_cache();
  check_date_of_day();
  runtime::copy_text_to(context.company_code, sizeof context.company_code, "00");
  if (runtime::is_application_module(context.module_code) && hooks.company_code != nullptr) {
    hooks.company_code(context.module_code, context.company_code);
  }
  if (context.program_number != 0 && std::strcmp(context.company_code, "00") != 0 &&
      runtime::is_application_module(context.module_code) && hooks.check_authorization != nullptr &&
      hooks.check_authorization() == kAuthorizationRefused) {
    dialogs::show_message(0, kAuthorizationRefused);
    go_to_program("P00");
  }
  if (hooks.load_company_header != nullptr) hooks.load_company_header();
}

}  // namespace shell
