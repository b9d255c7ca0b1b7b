// The key index: a B-tree stored in an index file whose node 0 holds the tree header and
// whose nodes 1 and up hold keys; every key ends with the big-endian number of the data
// record it points to. index_insert / index_delete / index_find work on one index under
// the lock on node 0; index_update and index_key keep a data record's keys current.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"
#include "files/open_file_table.h"
#include "files/record_file_header.h"
#include "runtime/status.h"

namespace storage {

// Index file header: the first 32 bytes of node 0.
//
//   Offset  Size  Field
//   0       16    the record file header (files/record_file_header.h), counting nodes
//   16      4     root node, 0 when the tree is empty
//   20      2     height: levels, 0 when empty
//   22      2     key length, the 4-byte record number at its end included
//   24      2     most keys a node holds
//   26      2     most levels the tree may have
//   28      1     'Y' when the index is damaged and must be rebuilt
//   29      3     not used
//
// Node n (n >= 1) starts at n x node size:
//
//   Offset  Size  Field
//   0       2     key count k
//   2       4     P0, the node below the first key (0 in a leaf)
//   6       k(L+4)  (K_j, P_j) for j = 1 to k: the key of length L and the node after it
//
// All numbers are big-endian; a free node starts with 6 bytes FFh like a free record.
namespace index_layout {
constexpr int kRoot = files::kFileHeaderSize;  // 4: 0 when empty
constexpr int kHeight = 20;                    // 2: levels, 0 when empty
constexpr int kKeyLength = 22;                 // 2: including the 4-byte record number
constexpr int kMaxKeys = 24;                   // 2
constexpr int kMaxHeight = 26;                 // 2
constexpr int kDamaged = 28;                   // 'Y' when the index must be rebuilt
constexpr uint16_t kHeaderSize = 32;
constexpr uint8_t kDamagedMark = 'Y';
// Node n at n x node size: count, P0, then (K_j, P_j) for j = 1 to count.
constexpr int kNodeCount = 0;       // 2
constexpr int kNodeFirstChild = 2;  // 4: P0
constexpr int kNodeEntries = 6;
constexpr int kPointerSize = 4;
constexpr int kRecordNumberSize = 4;  // at the end of every key
}  // namespace index_layout

struct IndexHeader {
  int32_t next_free = 1;
  int32_t in_use = 0;
  int32_t capacity = 0;
  int32_t highest = 0;
  int32_t root = 0;
  uint16_t height = 0;
  uint16_t key_length = 0;
  uint16_t max_keys = 0;
  uint16_t max_height = 0;
  uint8_t damaged = 0;
};
void decode_index_header(const uint8_t* bytes, IndexHeader& header);
// Writes the fields into the 32 bytes, leaving the unused bytes as they are.
void encode_index_header(const IndexHeader& header, uint8_t* bytes);
// Whether a header describes a tree this code can work on in nodes of `node_size`
// bytes: key length of at least the record number, at least 2 keys a node, and a node
// that holds the maximum number of keys.
bool index_geometry_ok(const IndexHeader& header, uint16_t node_size);

// Statuses (the shared names of runtime/status.h): kFileFull when no node is free.
using runtime::status::kFileFull;
using runtime::status::kIndexDamaged;
using runtime::status::kKeyNotFound;
// Message locations.
constexpr runtime::MessageLocation kIndexInsertLocation{2};
constexpr runtime::MessageLocation kIndexDeleteLocation{36};
constexpr runtime::MessageLocation kIndexKeyLocation{53};

// The longest key index_key builds (the key buffers of callers hold this many bytes).
constexpr int kMaxKeyLength = 512;

// The operations on one index. Each takes the lock on node 0 of the index file, waiting
// while another station holds it, and releases it before it returns, whatever the
// result: no lock is held between two calls. `key` is the index's key length long, the
// record number at its end included.
//
// index_insert adds the key: 0, or a status (kFileFull when no node is free). An index
// already marked damaged is refused quietly (kIndexDamaged). Any other failure marks
// the index damaged in its header (the mark is written before node 0 is released) and
// is shown at location 2 once node 0 is free; the data file is not taken back.
int16_t index_insert(const uint8_t* key, int16_t handle);
// Removes the key: 0, 33 (quietly) when the key is not there, or a status. Every other
// failure, an index already marked damaged included, leaves the index marked damaged
// and is shown at location 36, as for index_insert.
int16_t index_delete(const uint8_t* key, int16_t handle);
// Mode 0: the first key not less than `key` that equals it in its first prefix_length
// bytes; 1: the first key greater (next); -1: the last key less (previous). The record
// number of the key found (its whole key copied into `key`, key length long), -33 when
// none, -32 when the index is damaged, or minus a file service status. Only reads: it
// writes no node and no mark, and shows nothing.
int32_t index_find(uint8_t* key, int16_t prefix_length, int16_t mode, int16_t handle);
// The same operations for a key of known length: a length other than the index's key
// length shows message 35 at location 53 and returns 35 (-35 for find).
int16_t index_insert_key(const uint8_t* key, int key_length, int16_t handle);
int16_t index_delete_key(const uint8_t* key, int key_length, int16_t handle);

// Whether index reference `slot_index` (0 to 6) of a data file is kept by adds and
// deletes: its kind is 'P' or 'S'.
bool automatic_index(const files::OpenFileSlot& slot, int slot_index);
// Maintains the indexes of one data record: slot -1 every reference of kind 'P' or 'S',
// 0 to 6 that reference. Mode 1 inserts the key of the current values, 0 deletes it,
// -1 deletes the key of the saved values. Stops at the first non-zero status.
int16_t index_update(int32_t record_number, int16_t handle, int16_t slot, int16_t mode);
// Builds the key of a data record for an index: the fields named by the index's key
// segments (saved values when `use_saved` and the field is tracked) and the record
// number. `key_out` holds kMaxKeyLength bytes. 0, or 35 after message 35 at location
// 53.
int16_t index_key(int32_t record_number, int16_t data_handle, int16_t index_handle, bool use_saved,
                  uint8_t* key_out, int16_t* length_out);
// The key length an index file's dictionary entry gives (its key segments and the record
// number), 0 when it has no segments.
int index_key_length_of(int16_t index_handle);

}  // namespace storage
