// Running a command without a terminal and capturing what it wrote: for the tools
// of an end-to-end test (installation kit, file checker, stty) rather than for the
// programs under test, which run on an e2e::Terminal.
#pragma once

#include <string>

#include "tests/e2e/harness_process.h"

namespace e2e {

struct CommandOptions {
  std::string input{};          // written to the command's standard input, which then ends
  int stdin_fd = -1;            // instead of input: this descriptor as standard input
  milliseconds timeout{30000};  // then the command's process group is killed
};

struct CommandResult {
  std::string out{};
  std::string err{};
  ExitStatus status{};
  bool timed_out = false;
};

// Runs the command to its end (or the timeout) and returns its output and status.
CommandResult run_command(const ProcessSpec& spec, const CommandOptions& options = {});

}  // namespace e2e
