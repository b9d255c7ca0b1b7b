// The test message file writer (see message_file_fixture.h).
#include "tests/support/message_file_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "dialogs/message_file.h"
#include "files/record_file_header.h"
#include "runtime/big_endian.h"

namespace test_support {

// Builds the complete message file as one zeroed block in memory, fills in the header and the
// given records at their record numbers, and writes it out in a single pass, replacing an existing
// file. Entries may come in any order, but their record numbers start at 1 because record 0 is the
// header.
void write_message_file(const std::string& directory, int32_t highest_code,
                        const std::vector<MessageEntry>& entries) {
  // Continuation lines may lie above the highest code: with highest_code 10 and an entry at record
  // 12, the file gets 13 records, while the header still gives 10 as its highest.
  int32_t last = highest_code;
  for (const MessageEntry& entry : entries) last = std::max(last, entry.record);
  std::vector<uint8_t> bytes(dialogs::kMessageRecordSize * static_cast<size_t>(last + 1), 0);
  files::FileHeader header;
  header.next_free = last + 1;
  header.in_use = static_cast<int32_t>(entries.size());
  header.capacity = last;
  header.highest = highest_code;
  files::encode_file_header(header, bytes.data());
  for (const MessageEntry& entry : entries) {
    uint8_t* record = bytes.data() + dialogs::kMessageRecordSize * static_cast<size_t>(entry.record);
    record[dialogs::kMessageType] = static_cast<uint8_t>(entry.type);
    record[dialogs::kMessageForm] = static_cast<uint8_t>(entry.form);
    record[dialogs::kMessageLineCount] = entry.lines;
    // Text is cut one byte short of the field, so the zeroed buffer always leaves a terminating
    // zero.
    std::memcpy(record + dialogs::kMessageText, entry.text.data(),
                std::min(entry.text.size(), dialogs::kMessageTextSize - 1));
    runtime::put_be32(record + dialogs::kMessageNext, entry.next);
  }
  std::ofstream out(directory + "UTMESSAG.DAT", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_support
