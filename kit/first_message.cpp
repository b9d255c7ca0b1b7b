// Keeping the record store's first message (see first_message.h).
#include "kit/first_message.h"

#include "storage/storage_messages.h"

namespace kit {
namespace {

// Shared by all instances, since keep_first is a free function with no object to write to.
std::string kept;

void keep_first(runtime::MessageLocation location, int16_t status, const char* text) {
  // Later messages are dropped until clear() empties the string again.
  if (kept.empty())
    kept = "status " + std::to_string(status) + " at location " + std::to_string(location.number) + " (" +
           text + ")";
}

}  // namespace

FirstMessage::FirstMessage() {
  kept.clear();
  storage::set_messages_off(false);
  storage::set_message_sink(keep_first);
}

FirstMessage::~FirstMessage() {
  // Sets no sink rather than an earlier one, so lifetimes must not nest.
  storage::set_message_sink(nullptr);
}

// The reference sees later changes; copy the text before clear().
const std::string& FirstMessage::text() const {
  return kept;
}

void FirstMessage::clear() {
  kept.clear();
}

}  // namespace kit
