// The fatal exit (see fatal_exit.h). It is also the handler of the run-time signals,
// so every step must cope with being entered at any point of a program; the table of
// steps is filled at start-up and only read here.
#include "runtime/fatal_exit.h"

#include <cstdlib>

#include "platform/console_io.h"
#include "platform/dos_system.h"

namespace runtime {
namespace {

constexpr int kStepsPerStage = 4;

struct StageSteps {
  ExitStep steps[kStepsPerStage] = {};
  int count = 0;
};

StageSteps& stage_steps(ExitStage stage) {
  static StageSteps stages[kExitStageCount];
  return stages[static_cast<int>(stage)];
}

bool run_stage(ExitStage stage, const ExitReport& report) {
  const StageSteps& stage_table = stage_steps(stage);
  for (int i = 0; i < stage_table.count; ++i) stage_table.steps[i](report);
  return stage_table.count > 0;
}

void write_to_console_service(const char* text) {
  if (text == nullptr) return;
  for (const char* c = text; *c != '\0'; ++c) platform::console_io().console_out(static_cast<uint8_t>(*c));
  platform::console_io().console_flush();
}

}  // namespace

void register_exit_step(ExitStage stage, ExitStep step) {
  StageSteps& stage_table = stage_steps(stage);
  for (int i = 0; i < stage_table.count; ++i) {
    if (stage_table.steps[i] == step) return;
  }
  if (step == nullptr || stage_table.count == kStepsPerStage) std::abort();  // a fault of the build
  stage_table.steps[stage_table.count++] = step;
}

void fatal_exit_with(const ExitReport& report) {
  run_stage(ExitStage::kRelease, report);
  if (!run_stage(ExitStage::kReport, report)) write_to_console_service(report.text);
  run_stage(ExitStage::kClose, report);
  run_stage(ExitStage::kShutdown, report);
  for (int signal = 1; signal <= 22; ++signal) platform::dos().signal_default(signal);
  platform::dos().exit_process(report.signal_number != 0 ? 255 : 0);
  std::abort();  // exit_process does not come back
}

void fatal_exit(int signal_number) {
  ExitReport report;
  report.signal_number = signal_number;
  fatal_exit_with(report);
}

}  // namespace runtime
