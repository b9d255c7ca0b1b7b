// What the field editor shares with the operator dialogs: the calculator and the exit
// line, which the editor calls through settable hooks (doing nothing until the dialogs
// install theirs), the calculator-active flag and the message-line flag.
#pragma once

#include <cstdint>

namespace console {

// The calculator run from a field: with its result handed back, fills `result` with at
// most `length` characters and a terminator; otherwise leaves it alone. The editor
// passes a zeroed buffer of 81 bytes.
using CalculatorHook = int16_t (*)(char* result, int16_t length);
// The exit line (mode 1: on row 23); returns only when the operator goes back.
using ExitLineHook = int16_t (*)(int16_t mode);

// nullptr puts back the default, which does nothing.
void set_calculator_hook(CalculatorHook hook);
void set_exit_line_hook(ExitLineHook hook);
int16_t run_calculator(char* result, int16_t length);
int16_t run_exit_line(int16_t mode);

// 1 while the calculator runs from a field, so that it is not started twice.
int16_t& calculator_active();
// 1 while a message occupies row 23 of the full screen (set by the message display,
// cleared with row 23 when a field is left).
uint8_t& message_line_flag();
// 1 while a dialog takes escape in a field as leaving it without a value (the station
// setup): the field is left with kKeyEscape, the caller's text shown and kept as it
// was. 0 (as the programs have it): escape in a field does nothing.
int16_t& escape_leaves_field();
// 1 (as the programs have it): escape in a field goes back as tab at the first
// position does. 0 while a prompt keeps escape to itself (the menu's answer line,
// where escape does nothing).
int16_t& escape_goes_back();

}  // namespace console
