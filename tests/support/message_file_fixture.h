// Writes a small message file "UTMESSAG.DAT" from a table of records, laid out as the
// installation's file is: 68-byte records, record 0 the header whose fourth big-endian
// number is the highest message code, continuation lines linked by record number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct MessageEntry {
  int32_t record;     // the message code, or a continuation line's record
  char type = 0;      // 'F' fatal
  char form = 0;      // 'W' window
  uint8_t lines = 0;  // the message's line count (0 counts as 1)
  std::string text;   // at most 60 characters
  int32_t next = 0;   // the record of the next line, 0 for the last
};

// Writes the file into `directory` (with its trailing separator). The highest code is
// the header's fourth number; records up to the largest one in the table are written,
// unused ones zero.
void write_message_file(const std::string& directory, int32_t highest_code,
                        const std::vector<MessageEntry>& entries);

}  // namespace test_support
