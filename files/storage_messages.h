// The storage message seam: where the layers below the dialogs (the file service, the
// path table and file names, the record store) report a failure. A report is a
// numbered message with the caller's location and the status as the message code, as
// every part of the framework reports a failed file operation; the dialogs connect
// their message display at the executable start. A maintenance tool or a test switches
// messages off or takes them itself, so that a failure it provokes is observed without
// a screen and nothing waits for a key.
//
// The file service's "Unknown Error" prompt (an error neither of its tables lists) is
// reported here too, to a display of its own, and is silent with the messages.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"

namespace files {

// A receiver of the numbered messages.
using MessageSink = void (*)(runtime::MessageLocation location, int16_t status, const char* text);
// A display of the unknown error: the function code and both error numbers.
using UnknownErrorDisplay = void (*)(int16_t code, int run_time_errno, int dos_code);

// Reports the status as a message at `location` with the text: to the sink when one is
// set, else to the connected display (nothing before one is connected), not at all
// while messages are switched off. Returns the status.
int16_t storage_message(runtime::MessageLocation location, int16_t status, const char* text = "");
// Reports an unknown error to its display, unless messages are switched off or a sink
// takes them (a tool that takes the messages never waits at a prompt).
void report_unknown_error(int16_t code, int run_time_errno, int dos_code);

// The dialogs' message display and unknown-error prompt (executable start).
void connect_message_display(MessageSink display, UnknownErrorDisplay unknown_error);
// A tool's or a test's receiver; nullptr gives the messages back to the display.
void set_message_sink(MessageSink sink);
// Messages switched off: every report above stays silent.
void set_messages_off(bool off);
bool messages_off();

// Messages switched off while it lives (the silent steps of an undo, whose first
// failure has been shown), and back to what they were after, a leave included.
class ScopedMessagesOff {
 public:
  ScopedMessagesOff() : were_off_(messages_off()) { set_messages_off(true); }
  ~ScopedMessagesOff() { set_messages_off(were_off_); }
  ScopedMessagesOff(const ScopedMessagesOff&) = delete;
  ScopedMessagesOff& operator=(const ScopedMessagesOff&) = delete;

 private:
  bool were_off_;
};

}  // namespace files
