// The numbered file service: every access to files, printers and the station identity
// goes through it. Codes 0 to 14; the status is 0 on success and a small number on
// failure (the mapping of the host's errors is part of the service).
#pragma once

#include <cstdint>

namespace files {

enum FsCode : int16_t {
  FS_CREATE = 0,
  FS_DELETE = 1,
  FS_OPEN = 2,
  FS_CLOSE = 3,
  FS_READ = 4,
  FS_WRITE = 5,
  FS_LOCK = 6,
  FS_UNLOCK = 7,
  FS_PRINTER_OPEN = 8,
  FS_PRINTER_CLOSE = 9,
  FS_STATION = 10,
  FS_PRINTER_WRITE = 11,
  FS_NOP = 12,
  FS_SEEK = 13,
  FS_DATE_TIME = 14,
};

// The arguments of every code, travelling together; each code reads the ones it names.
struct FsArgs {
  char* name = nullptr;           // 0, 1, 2 (upper-cased in place, unless name_as_typed)
  bool name_as_typed = false;     // 0, 1, 2: a path the operator typed keeps its case
  int16_t mode = 0;               // 0, 2
  int16_t* handle_out = nullptr;  // 0, 2
  void* buffer = nullptr;         // 4, 5, 11
  int32_t record = 0;             // 4, 5, 6, 7
  uint16_t size = 0;              // 4, 5, 6, 7, 11 (length)
  int16_t handle = -1;            // 3, 4, 5, 6, 7, 13
  int16_t printer = 0;            // 8
  int32_t offset = 0;             // 13
  char* date_out = nullptr;       // 14 (at least 9 bytes)
  char* time_out = nullptr;       // 14 (at least 6 bytes)
  // 4, 5: the record is a node of an index whose node 0 this handle holds locked
  // (record 0 with `size` as the record length). See fs_read_node.
  bool index_node = false;
  // 7: a second record of the same size, released after the first (negative: none).
  // See fs_unlock_pair.
  int32_t also_record = -1;
};

// The numbered entry: a code above 14 or below 0 returns -1 and does nothing else.
int16_t file_service(int16_t code, const FsArgs& args);

// The typed forms callers use; each is file_service with its code.
int16_t fs_create(char* name, int16_t mode, int16_t* handle_out);
int16_t fs_delete(char* name);
int16_t fs_open(char* name, int16_t mode, int16_t* handle_out);
// FS_CREATE and FS_OPEN of a path as the operator typed it (a report file): the name
// keeps its case, so a new file is made as it was named.
int16_t fs_create_typed(char* name, int16_t mode, int16_t* handle_out);
int16_t fs_open_typed(char* name, int16_t mode, int16_t* handle_out);
int16_t fs_close(int16_t handle);
int16_t fs_read(void* buffer, int32_t record, uint16_t size, int16_t handle);
int16_t fs_write(const void* buffer, int32_t record, uint16_t size, int16_t handle);
// Transfers of one node of an index, node 0 excluded, while this handle holds node 0
// (record 0 with the node size). Every index operation of every station holds node 0
// from its header read to its end, and no station locks any other node of an index,
// so no other handle can hold a lock on the node: the test for a foreign lock that
// precedes every other transfer is left out. Without the hold on node 0 (the caller
// released it, or it is not the index's node size) they are FS_READ and FS_WRITE,
// test included.
int16_t fs_read_node(void* buffer, int32_t node, uint16_t node_size, int16_t handle);
int16_t fs_write_node(const void* buffer, int32_t node, uint16_t node_size, int16_t handle);
int16_t fs_lock(int32_t record, uint16_t size, int16_t handle);
int16_t fs_unlock(int32_t record, uint16_t size, int16_t handle);
// FS_UNLOCK of `first`, then of `second`, with what each leaves held and the file
// position of the second. On the hosts that lock regions directly, one host call
// releases both when the handle holds nothing between them; on the lock-name hosts
// they are two unlocks. The first failure's status, else 0.
int16_t fs_unlock_pair(int32_t first, int32_t second, uint16_t size, int16_t handle);
int16_t fs_printer_open(int16_t printer);
int16_t fs_printer_close();
int16_t fs_station();
int16_t fs_printer_write(const void* buffer, uint16_t length);
int16_t fs_seek(int16_t handle, int32_t offset);
int16_t fs_date_time(char* date_out, char* time_out);
// The run-time library's file length (not a numbered code): the bytes the file holds
// now, found without reading any (so no other station's lock stands in the way), or
// -1 when the host cannot say. The file position afterwards is unchanged.
int64_t file_length(int16_t handle);

// Unlocks every entry still in the lock-name table (program end, fatal exit).
void release_all_locks();
// Closes handles 0 to limit - 1 through FS_CLOSE (0, 1, 2 and 4 stay open).
void close_all_handles(int16_t limit);

}  // namespace files
