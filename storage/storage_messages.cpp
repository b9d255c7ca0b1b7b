// Routing of the data-file manager's messages (see storage_messages.h).
#include "storage/storage_messages.h"

#include "dialogs/messages.h"

namespace storage {
namespace {
// Passes a storage message to the sink or, when that is null, to the dialogs' display, and returns
// the status unchanged. While messages are switched off the text is dropped, but the status still
// comes back.
MessageSink message_sink = nullptr;
bool switched_off = false;
}  // namespace

int16_t storage_message(int16_t location, int16_t status, const char* text) {
  if (switched_off) return status;
  if (text == nullptr) text = "";
  if (message_sink != nullptr) {
    message_sink(location, status, text);
  } else {
    dialogs::show_message(location, status, text);
  }
  return status;
}

void set_message_sink(MessageSink sink) { message_sink = sink; }
void set_messages_off(bool off) { switched_off = off; }
bool messages_off() { return switched_off; }

}  // namespace storage
