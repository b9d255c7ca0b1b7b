// The record store reports its failures through the storage message seam of the file
// layer (files/storage_messages.h); these are its names in the storage namespace.
#pragma once

#include "files/storage_messages.h"

namespace storage {

using files::messages_off;
using files::MessageSink;
using files::ScopedMessagesOff;
using files::set_message_sink;
using files::set_messages_off;
using files::storage_message;

}  // namespace storage
