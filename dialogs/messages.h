// Numbered messages from the message file: the message line and the message window,
// the cache, confirmations and the continue prompt.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"

namespace dialogs {

// Shows message `code` with the caller's location number and a text argument; returns
// the code unchanged. Code 0 shows nothing.
int16_t show_message(runtime::MessageLocation location, int16_t code, const char* text = "");
// Connects the message display and the "Unknown Error" prompt to the storage message
// seam of the layers below (files/storage_messages.h); the executable start does it.
void connect_message_display();
// "\nUnknown Error:Function Code:%d: errno:%d:", " doserrno:%d:" and "\nTouch RTN:" at
// the cursor, then one key: the file service's report of an error it cannot map.
void unknown_error_prompt(int16_t code, int run_time_errno, int dos_code);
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

}  // namespace dialogs
