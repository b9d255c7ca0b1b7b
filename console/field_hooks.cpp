// The field editor's hooks and shared flags (see field_hooks.h).
#include "console/field_hooks.h"

namespace console {
namespace {

// Leaves the result alone, so the editor finds it blank and keeps its text.
int16_t no_calculator(char*, int16_t) {
  return 0;
}
int16_t no_exit_line(int16_t) {
  return 0;
}

// Both pointers start with a default and the setters replace nullptr with it, so the run functions
// call them without a check.
CalculatorHook calculator_hook = no_calculator;
ExitLineHook exit_line_hook = no_exit_line;
int16_t calculator_running = 0;
uint8_t message_showing = 0;
int16_t escape_leaves = 0;
int16_t escape_back = 1;

}  // namespace

void set_calculator_hook(CalculatorHook hook) {
  calculator_hook = hook != nullptr ? hook : no_calculator;
}
void set_exit_line_hook(ExitLineHook hook) {
  exit_line_hook = hook != nullptr ? hook : no_exit_line;
}
int16_t run_calculator(char* result, int16_t length) {
  return calculator_hook(result, length);
}
int16_t run_exit_line(int16_t mode) {
  return exit_line_hook(mode);
}
// Returned by reference, as are the other flags: callers assign through the call to change the
// shared value.
int16_t& calculator_active() {
  return calculator_running;
}
uint8_t& message_line_flag() {
  return message_showing;
}
int16_t& escape_leaves_field() {
  return escape_leaves;
}
int16_t& escape_goes_back() {
  return escape_back;
}

}  // namespace console
