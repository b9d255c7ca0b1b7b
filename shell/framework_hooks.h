// The one step of the program shell that a library above it fills: the report writer
// (linked only into the executables that print) marks both its output contexts closed
// and forgets its layout and page state. The shell calls it at every program start and
// when a program's state is reset; without the report writer there is nothing to close.
#pragma once

namespace shell {

struct FrameworkHooks {
  void (*close_report_outputs)() = nullptr;
};

FrameworkHooks& framework_hooks();

}  // namespace shell
