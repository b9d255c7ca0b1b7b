// Numbered messages from the message file: the message line and the message window,
// the cache, confirmations and the continue prompt.
#pragma once

#include <cstdint>

namespace dialogs {

// Shows message `code` with the caller's location number and a text argument; returns
// the code unchanged. Code 0 shows nothing.
int16_t show_message(int16_t location, int16_t code, const char* text = "");
// Shows `lines` (an array of 61-byte texts) in a boxed window and waits for a key; a
// negative count means the same without the "F1=Standard Keys" hint and help. When the
// last line begins with "Message", the last two lines are the separator and the
// identification. Returns 0.
int16_t message_window(int16_t line_count, uint8_t flags, const char* lines);
// "ARE YOU SURE   (Y/N)": 1 for Y, 0 for N.
int16_t confirm();
// "Please Enter RTN To Continue:"; returns 0.
int16_t continue_prompt();
// Loads the message cache (program initialisation).
void load_message_cache();
bool message_cache_loaded();

// While console::message_line_flag() (console/field_hooks.h, shared with the field
// editor) is set, further messages are not shown; the continue prompt clears it.

// The help of the dialogs, which comes with a later unit: the system help of a data
// code (program 0, section 0, data number 0). A call without one set does nothing.
struct MessageHooks {
  void (*system_help)(char data_code) = nullptr;
};
MessageHooks& message_hooks();

}  // namespace dialogs
