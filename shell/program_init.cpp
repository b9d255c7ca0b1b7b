// Program initialisation: what every program entry calls first, after setting its
// module code, version, title and program number. Loads the station configuration,
// the message cache, the date of the day, the company code, checks the operator's
// authorization and loads the company header.
#include <cstring>

#include "console/screen_output.h"
#include "console/station_record.h"
#include "dialogs/application_table.h"
#include "dialogs/authorization.h"
#include "dialogs/company_file.h"
#include "dialogs/messages.h"
#include "dialogs/station_config.h"
#include "runtime/program_context.h"
#include "runtime/program_leave.h"
#include "runtime/system_record.h"
#include "runtime/text_helpers.h"
#include "shell/framework_hooks.h"
#include "shell/startup.h"
#include "values/date_normalize.h"

namespace shell {
namespace {

constexpr runtime::MessageLocation kAuthorizationLocation{0};

// The station record's date of the day is checked in the shared file-name buffer; an
// invalid one is replaced by today's date.
void check_date_of_day() {
  char* date = runtime::file_name_buffer();
  runtime::copy_text_to(
      date, 9, reinterpret_cast<const char*>(console::station_record() + console::station::kDateOfDay));
  values::date_normalize(date);
  if (std::strcmp(date, "00/00/00") == 0) dialogs::store_date_of_day();
}

}  // namespace

void program_init() {
  runtime::ProgramContext& context = runtime::program_context();
  dialogs::load_station_record();
  if (runtime::console_open_flag() == 0) {
    runtime::go_to_program(std::strncmp(runtime::kDefaultProgramName, "KORAX", 5) == 0 ? "PUTIL02"
                                                                                       : "PZOLN02");
  }
  console::set_attributes(0);
  console::format_text(context.release_text, sizeof context.release_text, "%02d",
                       {static_cast<int>(runtime::system_record().release_number)});
  if (framework_hooks().close_report_outputs != nullptr) framework_hooks().close_report_outputs();
  if (!dialogs::message_cache_loaded()) dialogs::load_message_cache();
  check_date_of_day();
  runtime::copy_text_to(context.company_code, sizeof context.company_code, "00");
  if (runtime::is_application_module(context.module_code)) {
    dialogs::company_code(context.module_code, context.company_code);
  }
  if (context.program_number != 0 && std::strcmp(context.company_code, "00") != 0 &&
      runtime::is_application_module(context.module_code) &&
      dialogs::check_program_authorization() == dialogs::kAuthorizationRefused) {
    dialogs::show_message(kAuthorizationLocation, dialogs::kAuthorizationRefused);
    runtime::go_to_program("P00");
  }
  dialogs::load_company_header(context.module_code, context.company_code);
}

}  // namespace shell
