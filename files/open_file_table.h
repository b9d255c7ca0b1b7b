// The open-file table of the record file manager: one 32-byte slot per file handle,
// filled when a file is opened through the data dictionary, read by the record
// operations, the key index and the lock names of the file service.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

// Byte layout of a slot (offsets as in memory; the far pointer is an arena offset).
struct OpenFileSlot {
  uint16_t record_length;  // 0
  uint8_t file_number;     // 2
  uint8_t access;          // 3
  uint32_t descriptors;    // 4: far pointer to the field descriptor list
  char module_code[5];     // 8: 4 letters and a terminator
  char company_code[3];    // 13
  uint8_t file_kind;       // 16
  uint8_t index_refs[14];  // 17: seven (index file number, index kind) pairs
  uint8_t spare;           // 31
};
static_assert(sizeof(OpenFileSlot) == 32);
static_assert(offsetof(OpenFileSlot, descriptors) == 4);
static_assert(offsetof(OpenFileSlot, module_code) == 8);
static_assert(offsetof(OpenFileSlot, company_code) == 13);
static_assert(offsetof(OpenFileSlot, file_kind) == 16);
static_assert(offsetof(OpenFileSlot, index_refs) == 17);

constexpr int kOpenFileSlots = 19;

// The slot of a handle (1 to 19), nullptr for any other handle.
OpenFileSlot* open_file_slot(int16_t handle);
// Resets every slot (record length 255; numbers, access, kind and index references
// 255; codes empty; descriptors null), as when a program leaves.
void clear_open_file_table();
void reset_open_file_slot(OpenFileSlot& slot);
// A count of the changes of the table: a reset of a slot or of all of them counts, and
// so does a slot filled by the opening of a file, which tells the table here. What is
// remembered about an open file's descriptors is good while the count stands.
uint32_t open_file_table_changes();
void open_file_slot_filled();

}  // namespace files
