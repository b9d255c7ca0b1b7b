// The message file "UTMESSAG.DAT" in AFILES: fixed 68-byte records, record 0 the
// file header (its fourth big-endian number the highest message code), record k
// message k or a continuation line. Owns the record layout, the reading of records
// and the message cache of 20 codes filled once per process.
//
// A message record:
//
//   Offset  Size  Field
//   0       1     type: 'F' fatal (the program ends after it), else the letter shown
//   1       1     form: 'W' the message window, else the message line
//   2       1     lines in the window, 0 counts as 1
//   3       61    text, a format of one text argument
//   64      4     record of the next line, 0 on the last
#pragma once

#include <cstddef>
#include <cstdint>

namespace dialogs {

constexpr size_t kMessageRecordSize = 68;
// Byte layout of a message record.
constexpr size_t kMessageType = 0;       // 'F': fatal, the program ends after it
constexpr size_t kMessageForm = 1;       // 'W': the message window, else the message line
constexpr size_t kMessageLineCount = 2;  // 0 counts as 1
constexpr size_t kMessageText = 3;       // 61 bytes, zero-terminated; a format of one text
constexpr size_t kMessageTextSize = 61;
constexpr size_t kMessageNext = 64;  // big-endian record number of the next line; 0 last
static_assert(kMessageText + kMessageTextSize == kMessageNext);
static_assert(kMessageNext + 4 == kMessageRecordSize);

constexpr char kFatalType = 'F';
constexpr char kWindowForm = 'W';

struct MessageRecord {
  uint8_t bytes[kMessageRecordSize] = {};
  char type() const { return static_cast<char>(bytes[kMessageType]); }
  char form() const { return static_cast<char>(bytes[kMessageForm]); }
  int line_count() const { return bytes[kMessageLineCount] == 0 ? 1 : bytes[kMessageLineCount]; }
  int32_t next_line() const;
  // The text, always terminated inside its 61 bytes whatever the file held.
  const char* text() const { return reinterpret_cast<const char*>(bytes + kMessageText); }
  // Makes the text field a terminated text (every record read passes here).
  void terminate_text() { bytes[kMessageText + kMessageTextSize - 1] = 0; }
};

// A record that holds only a text (the fall-back of a message that cannot be read).
MessageRecord text_only_record(const char* text);

// Opens the message file shared: 0 and the handle, or the file service status.
int16_t open_message_file(int16_t* handle_out);
// The highest message code from the header at offset 0; a file service status on failure.
int16_t read_highest_code(int16_t handle, int32_t* highest_out);
// Reads record `number`: 0 or the file service status.
int16_t read_message_record(int16_t handle, int32_t number, MessageRecord& record_out);

// The message cache: 20 slots of a 32-bit code and a copy of its record. The codes
// to cache are a fixed list (message 62, then 19 empty places).
// Loading and its flag are declared in messages.h.
constexpr int kMessageCacheSlots = 20;
// The cached record of a code, nullptr when the cache does not hold it.
const MessageRecord* cached_message(int16_t code);
// Tests only: forget the cache.
void message_cache_reset_for_tests();

}  // namespace dialogs
