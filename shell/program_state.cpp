// The reset of one program run's state (see program_state.h).
#include "shell/program_state.h"

#include "console/screen_output.h"
#include "files/file_service.h"
#include "files/open_file_table.h"
#include "runtime/arena.h"
#include "runtime/system_record.h"
#include "shell/framework_hooks.h"

namespace shell {

void reset_program_state() {
  // The hook may be null, and then this step is skipped; it runs first, while handles, locks and
  // arena are still in place.
  if (framework_hooks().close_report_outputs != nullptr) framework_hooks().close_report_outputs();
  files::close_all_handles(runtime::system_record().open_file_limit);
  files::release_all_locks();
  runtime::arena_reset();
  // Entries kept past the arena reset would refer to shadow memory that later allocations can
  // reuse.
  console::window_table_clear();
  files::clear_open_file_table();
}

}  // namespace shell
