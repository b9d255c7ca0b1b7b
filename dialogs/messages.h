// Numbered messages from the message file: the message line and the message window,
// the cache, confirmations and the continue prompt.
#pragma once

#include <cstdint>

namespace dialogs {

// Shows message `code` with the caller's location number and a text argument; returns
// the code unchanged. Code 0 shows nothing.
int16_t show_message(int16_t location, int16_t code, const char* text = "");
// "ARE YOU SURE   (Y/N)": 1 for Y, 0 for N.
int16_t confirm();
// "Please Enter RTN To Continue:"; returns 0.
int16_t continue_prompt();
// Loads the message cache (program initialisation).
void load_message_cache();
bool message_cache_loaded();

}  // namespace dialogs
