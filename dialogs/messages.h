// Numbered messages from the message file: the message line and the message window,
// the cache, confirmations and the continue prompt, and the message-line flag that
// the field editor shares.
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

// 1 while a message stands on the message line (row 23) and was not yet acknowledged;
// further messages are not shown meanwhile. The field editor clears it (and row 23)
// when a field is left, the continue prompt too.
uint8_t& message_line_flag();

// The parts of the dialogs that messages call and that come with later units: the
// system help of a data code (program 0, section 0, data number 0) and the exit line.
// A call without one set does nothing.
struct MessageHooks {
  void (*system_help)(char data_code) = nullptr;
  void (*exit_line)() = nullptr;
};
MessageHooks& message_hooks();

}  // namespace dialogs
