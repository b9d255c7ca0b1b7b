// The message file and the message cache (see message_file.h).
#include "dialogs/message_file.h"
#include "dialogs/messages.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/record_file_header.h"
#include "runtime/big_endian.h"
#include "files/file_names.h"
#include "files/file_service.h"

namespace dialogs {
namespace {

constexpr const char* kMessageFileName = "UTMESSAG.DAT";

// The codes kept in memory; 0 marks an unused place.
constexpr int16_t kCachedCodes[kMessageCacheSlots] = {62};

// A cache slot as the system keeps it: the code, then the record.
struct CacheSlot {
  // Stays 0 until the record has been read, so a slot that failed to load matches no lookup.
  int32_t code = 0;
  MessageRecord record;
};

CacheSlot cache[kMessageCacheSlots];
// Tells that loading was tried, not that any record was found.
bool cache_loaded = false;

}  // namespace

int32_t MessageRecord::next_line() const {
  return runtime::get_be32(bytes + kMessageNext);
}

// The record starts as zeros and at most 60 bytes are copied, so a longer text is cut and still
// terminated. The other fields stay 0, which means one line with no continuation.
MessageRecord text_only_record(const char* text) {
  MessageRecord record;
  std::strncpy(reinterpret_cast<char*>(record.bytes + kMessageText), text, kMessageTextSize - 1);
  return record;
}

int16_t open_message_file(int16_t* handle_out) {
  std::string name = files::shared_directory() + kMessageFileName;
  // The file service is given a writable, terminated copy of the name.
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  return files::fs_open(writable.data(), 0, handle_out);
}

// The output is set only on success; on failure the caller's value stays as it was.
int16_t read_highest_code(int16_t handle, int32_t* highest_out) {
  uint8_t header[files::kFileHeaderSize];
  int16_t status = files::fs_read(header, 0, files::kFileHeaderSize, handle);
  if (status != 0) return status;
  *highest_out = files::decode_file_header(header).highest;
  return 0;
}

int16_t read_message_record(int16_t handle, int32_t number, MessageRecord& record_out) {
  int16_t status = files::fs_read(record_out.bytes, number, kMessageRecordSize, handle);
  // Done even after a failed read, so the text always ends inside its field; the status still
  // decides whether the record counts.
  record_out.terminate_text();
  return status;
}

// Each slot is cleared before it is filled, so loading again leaves no old records. If the file
// cannot be opened, the cache counts as loaded but stays empty.
void load_message_cache() {
  int16_t handle = -1;
  bool file_open = open_message_file(&handle) == 0;
  for (int i = 0; i < kMessageCacheSlots; ++i) {
    cache[i] = CacheSlot{};
    if (kCachedCodes[i] == 0 || !file_open) continue;
    if (read_message_record(handle, kCachedCodes[i], cache[i].record) == 0) cache[i].code = kCachedCodes[i];
  }
  if (file_open) files::fs_close(handle);
  cache_loaded = true;
}

bool message_cache_loaded() {
  return cache_loaded;
}

const MessageRecord* cached_message(int16_t code) {
  // Unused slots carry code 0, so without this check a lookup of 0 would return an empty record.
  if (!cache_loaded || code == 0) return nullptr;
  for (const CacheSlot& slot : cache) {
    // The pointer leads into the cache itself, and the next load or reset overwrites what it
    // shows.
    if (slot.code == code) return &slot.record;
  }
  return nullptr;
}

void message_cache_reset_for_tests() {
  for (CacheSlot& slot : cache) slot = CacheSlot{};
  cache_loaded = false;
}

}  // namespace dialogs
