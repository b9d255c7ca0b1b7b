// The one way to end a process abnormally, also the handler of run-time signals:
// releases the printer and locks, closes the files, shuts the console down and ends
// with status 0 (signal 0, the ordinary end) or 255.
#pragma once

namespace runtime {

[[noreturn]] void fatal_exit(int signal_number);

}  // namespace runtime
