// The work directory and the sort's file names (see work_directory.h).
#include "sort/work_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/record_file_header.h"
#include "storage/data_dictionary.h"
#include "files/file_service.h"
#include "platform/dos_system.h"

namespace sort {
namespace {

// The work directory is found in two lookups: the last record of a company's dictionary gives a
// path code, and that code is the record number in the path table whose text becomes the prefix.
// Both go through the same open and read helpers, and the first failing step ends the search with
// its status. The file names are built separately, from the console number alone.
constexpr int16_t kInUseElsewhere = 7;
constexpr int kWaitMs = 200;

// Only status 7 is retried, and only when the caller asks to wait; the wait has no limit. Any
// other status returns at once.
int16_t open_shared(const std::string& name, bool wait_while_in_use, int16_t& handle) {
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  for (;;) {
    int16_t status = files::fs_open(text.data(), 0, &handle);
    if (status != kInUseElsewhere || !wait_while_in_use) return status;
    platform::dos().sleep_ms(kWaitMs);
  }
}

// Reads record `record` of an open record file of `size`-byte records, which the
// header must count (record 0 is the header's own record), and closes the file. With
// kLastRecord, the header's highest record in use. 0 or the status.
constexpr int32_t kLastRecord = -1;
int16_t read_record(int16_t handle, int32_t record, uint16_t size, uint8_t* bytes) {
  uint8_t header[files::kFileHeaderSize];
  int16_t status = files::fs_read(header, 0, sizeof header, handle);
  if (status == 0) {
    // A negative count is taken as 0, so kLastRecord then reads record 0.
    const int32_t highest = std::max(files::decode_file_header(header).highest, 0);
    if (record == kLastRecord) record = highest;
    // With a highest record of 3, code 5 gives kUnknownPathCode without a read.
    status = record <= highest ? files::fs_read(bytes, record, size, handle) : kUnknownPathCode;
  }
  // Closes on every path; the status returned is that of the reads.
  files::fs_close(handle);
  return status;
}

std::string formatted(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

WorkDirectory find_work_directory(const char* module_code, const char* company_code, bool wait_while_in_use) {
  WorkDirectory found;
  int16_t handle = -1;
  uint8_t last[storage::dictionary_layout::kRecordLength];
  found.status =
      open_shared(files::dictionary_file_name(module_code, company_code), wait_while_in_use, handle);
  if (found.status == 0) found.status = read_record(handle, kLastRecord, sizeof last, last);
  if (found.status != 0) {
    found.failed = WorkDirectoryStep::Dictionary;
    return found;
  }
  const uint8_t path_code = last[storage::dictionary_layout::kPathCode];
  // Code 0 means no directory: status stays 0 and the path table is never opened.
  if (path_code == 0) return found;
  char prefix[files::kPathRecordSize];
  found.status = open_shared(files::path_table_file_name(), wait_while_in_use, handle);
  if (found.status == 0) {
    found.status = read_record(handle, path_code, sizeof prefix, reinterpret_cast<uint8_t*>(prefix));
  }
  if (found.status != 0) {
    found.failed = WorkDirectoryStep::PathTable;
    return found;
  }
  // Ends the text even when the record fills all its bytes, at the cost of the last one.
  prefix[sizeof prefix - 1] = '\0';
  found.prefix = prefix;
  return found;
}

std::string dictionary_short_name(const char* module_code, const char* company_code) {
  char text[32];
  std::snprintf(text, sizeof text, "%4s%2sFR.DAT", module_code, company_code);
  return text;
}

std::string job_file_name(int16_t console) {
  return formatted("WORK%02d.DAT", console);
}
// Digit 1 on console 7 gives SORT107.DAT.
std::string temp_file_name(int digit, int16_t console) {
  return formatted("SORT%1d%02d.DAT", digit, console);
}

}  // namespace sort
