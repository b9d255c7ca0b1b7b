// The one way to end a process abnormally, also the handler of run-time signals. The
// exit's steps that belong to the layers above (the file service releases the printer
// and the locks and closes the files; the console shows what the exit reports and is
// restored) register with it when those layers start; the exit runs them stage by
// stage, puts the signals back and ends with status 0 (signal 0, the ordinary end) or
// 255.
#pragma once

#include <cstdint>

namespace runtime {

// What an exit reports before the process ends.
struct ExitReport {
  int signal_number = 0;       // 0: the ordinary end, nothing about a signal
  const char* text = nullptr;  // written at the cursor as it stands, or none
  // With the console open, shown on the message line in place of `text`.
  const char* message_line_text = nullptr;
};

// The stages of the exit, in the order they run.
enum class ExitStage : uint8_t {
  kRelease,   // the claimed printer and the record locks
  kReport,    // the report of the exit, and what output is pending
  kClose,     // the file handles
  kShutdown,  // the console, as it was before the process started
};
constexpr int kExitStageCount = 4;
using ExitStep = void (*)(const ExitReport& report);

// Registers a step for a stage; a step registered again keeps its first place. A
// stage holds a few steps, run in the order of their registration.
void register_exit_step(ExitStage stage, ExitStep step);

[[noreturn]] void fatal_exit(int signal_number);
// The fatal exit with signal 0 after the report's text. Without a registered report
// step the text goes to the console output service byte for byte.
[[noreturn]] void fatal_exit_with(const ExitReport& report);

}  // namespace runtime
