// The console's steps of the fatal exit (see runtime/fatal_exit.h), registered when the
// console is initialised: the exit's report (the caught signal, or a text at the cursor
// or on the message line) with the pending output flushed, and the console shut down.
#include "console/console_state.h"
#include "console/screen_output.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"

namespace console {
namespace {

constexpr int16_t kMessageRow = 23;
constexpr uint8_t kMessageLineFlags = 1;

void report_exit(const runtime::ExitReport& report) {
  if (report.signal_number != 0) {
    print_text("\r\n  SIGNAL %d CAUGHT!\r\n", {report.signal_number});
  }
  if (report.message_line_text != nullptr && runtime::console_open_flag() != 0) {
    clear_line(kMessageRow);
    print_at(kMessageRow, 0, kMessageLineFlags, "%s", {report.message_line_text});
  } else if (report.text != nullptr) {
    print_text("%s", {report.text});
  }
  flush_output();
}

void shut_down_for_exit(const runtime::ExitReport&) {
  console_shutdown();
}

}  // namespace

void register_console_exit_steps() {
  runtime::register_exit_step(runtime::ExitStage::kReport, report_exit);
  runtime::register_exit_step(runtime::ExitStage::kShutdown, shut_down_for_exit);
}

}  // namespace console
