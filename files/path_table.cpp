// The path table "UTPATHTB.DAT" in AUSER: a record file of 52-byte records whose
// record n is the directory prefix of path code n. A missing table is created empty.
#include <cstring>
#include <vector>

#include "files/record_file_header.h"
#include "runtime/big_endian.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/file_service_status.h"
#include "files/storage_messages.h"

namespace files {
namespace {

constexpr runtime::MessageLocation kPathTableLocation{87};
constexpr const char* kPathTableShortName = "UTPATHTB.DAT";

// A failure on the table: the status shown as a message at location 87, the table
// closed.
int16_t table_failure(int16_t status, int16_t handle) {
  storage_message(kPathTableLocation, status, kPathTableShortName);
  if (handle >= 0) fs_close(handle);
  return status;
}

// Creates the empty table: a header with next-free hint 1 and nothing in use.
int16_t create_empty_table(char* name, int16_t* handle) {
  int16_t status = fs_create(name, 1, handle);
  if (status != 0) return status;
  uint8_t header[kFileHeaderSize];
  FileHeader empty;
  empty.next_free = 1;
  encode_file_header(empty, header);
  return fs_write(header, 0, kFileHeaderSize, *handle);
}

}  // namespace

int16_t path_lookup(int16_t code, char* prefix_out) {
  std::string table_name = path_table_file_name();
  std::vector<char> name(table_name.begin(), table_name.end());
  name.push_back('\0');
  int16_t handle = -1;
  int16_t status = fs_open(name.data(), 0, &handle);
  if (status == fs_status::kNotFound) status = create_empty_table(name.data(), &handle);
  if (status != 0) return table_failure(status, handle);

  uint8_t header_bytes[kFileHeaderSize];
  status = fs_read(header_bytes, 0, kFileHeaderSize, handle);
  if (status != 0) return table_failure(status, handle);
  FileHeader header = decode_file_header(header_bytes);

  if (code < 1 || code > header.highest) {
    fs_close(handle);
    return -1;
  }
  // The record is read whole and its prefix kept with a terminator, whatever bytes
  // the record holds.
  char record[kPathRecordSize];
  status = fs_read(record, code, kPathRecordSize, handle);
  if (status != 0) return table_failure(status, handle);
  record[kPathRecordSize - 1] = '\0';
  std::strcpy(prefix_out, record);
  fs_close(handle);
  return 0;
}

}  // namespace files
