// The storage message seam (see storage_messages.h).
#include "files/storage_messages.h"

namespace files {
namespace {
MessageSink message_display = nullptr;
UnknownErrorDisplay unknown_error_display = nullptr;
// While set, it takes the messages in place of message_display, which stays connected underneath,
// so clearing the sink brings the display back without connecting it again.
MessageSink message_sink = nullptr;
bool switched_off = false;
}  // namespace

int16_t storage_message(runtime::MessageLocation location, int16_t status, const char* text) {
  if (switched_off) return status;
  // A receiver gets a valid string even when the caller passes null.
  if (text == nullptr) text = "";
  MessageSink receiver = message_sink != nullptr ? message_sink : message_display;
  if (receiver != nullptr) receiver(location, status, text);
  return status;
}

void report_unknown_error(int16_t code, int run_time_errno, int dos_code) {
  if (switched_off || message_sink != nullptr || unknown_error_display == nullptr) return;
  unknown_error_display(code, run_time_errno, dos_code);
}

void connect_message_display(MessageSink display, UnknownErrorDisplay unknown_error) {
  message_display = display;
  unknown_error_display = unknown_error;
}
void set_message_sink(MessageSink sink) {
  message_sink = sink;
}
void set_messages_off(bool off) {
  // A plain flag without a nesting count: the last call decides, which is why ScopedMessagesOff
  // saves the former value and puts it back.
  switched_off = off;
}
bool messages_off() {
  return switched_off;
}

}  // namespace files
