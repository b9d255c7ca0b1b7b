// The fatal exit (see fatal_exit.h). It is also the handler of the run-time signals,
// so everything it calls must cope with being entered at any point of a program.
#include "runtime/fatal_exit.h"

#include <cstdlib>

#include "console/screen_output.h"
#include "files/file_service.h"
#include "platform/dos_system.h"
#include "runtime/system_record.h"

namespace runtime {

void fatal_exit(int signal_number) {
  files::fs_printer_close();
  files::release_all_locks();
  if (signal_number != 0) {
    console::print_text("\r\n  SIGNAL %d CAUGHT!\r\n", {signal_number});
  }
  console::flush_output();
  files::close_all_handles(system_record().open_file_limit);
  console::console_shutdown();
  for (int signal = 1; signal <= 22; ++signal) platform::dos().signal_default(signal);
  platform::dos().exit_process(signal_number != 0 ? 255 : 0);
  std::abort();  // exit_process does not come back
}

}  // namespace runtime
