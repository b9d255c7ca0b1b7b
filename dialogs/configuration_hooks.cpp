// The configuration steps of the program shell (see configuration_hooks.h).
#include "dialogs/configuration_hooks.h"

#include "dialogs/application_table.h"
#include "dialogs/authorization.h"
#include "dialogs/company_file.h"
#include "dialogs/station_config.h"
#include "console/station_record.h"
#include "shell/framework_hooks.h"
#include "runtime/program_context.h"

namespace dialogs {

// Fills the shell's shared table of steps with functions of the dialogs, so it must run before the
// shell relies on them.
void install_configuration_hooks() {
  shell::FrameworkHooks& hooks = shell::framework_hooks();
  hooks.load_station_record = load_station_record;
  hooks.store_date_of_day = [] { store_date_of_day(); };
  hooks.company_code = company_code;
  hooks.check_authorization = check_program_authorization;
  hooks.load_company_header = [] {
    // The context is read when the step runs, not at installation, so a later change of module or
    // company is followed.
    const runtime::ProgramContext& context = runtime::program_context();
    load_company_header(context.module_code, context.company_code);
  };
}

}  // namespace dialogs
