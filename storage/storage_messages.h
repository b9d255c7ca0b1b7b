// Where the data-file manager's numbered messages go. Normally to the message display
// (the caller's location, the status as the message shown, as every part of the
// framework reports a failed file operation); a maintenance tool or a test can switch
// them off or take them itself, so that a failure it provokes is observed without a
// screen.
#pragma once

#include <cstdint>

namespace storage {

// A receiver of messages in place of the message display.
using MessageSink = void (*)(int16_t location, int16_t status, const char* text);

// Shows the status as a message at `location` with the text (through the sink when one
// is set, not at all while messages are switched off); returns the status.
int16_t storage_message(int16_t location, int16_t status, const char* text = "");
// nullptr restores the message display.
void set_message_sink(MessageSink sink);
// Messages switched off: record_error and all other storage messages stay silent.
void set_messages_off(bool off);
bool messages_off();

}  // namespace storage
