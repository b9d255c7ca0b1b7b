// The data dictionary and the opening of a program's files: the byte layout of the
// dictionary's header and field records, the field descriptors and record buffers that
// opening builds in the arena, the per-file blocks, and open_files / find_open_file /
// close_files, which fill and clear the open-file slots.
//
// Header record of a file (record kind 0):
//
//   Offset  Size  Field
//   0       1     file number
//   1       1     record kind: 0
//   2       2     record length
//   20      2     field entries of all record types
//   24      2     size of the saved values
//   28      1     path code of the file's directory
//   31      1     file kind: 'M' a data file with record buffers and change tracking
//   34      14    seven index references: index file number, index kind ('P', 'S', other)
//
// Field record (record kind = the record type whose fields it lists):
//
//   Offset  Size  Field
//   0       1     file number
//   1       1     record kind: the record type
//   2       1     continuation: 0 on the first field record of a record type
//   4       138   up to 23 field entries of 6 bytes
//   146     2     entries in this record (above 23 counts as 23)
//
// Field entry:
//
//   Offset  Size  Field
//   0       2     field number
//   2       1     key class: 'P' primary, 'S' tracked key, other: no key
//   3       1     data type letter
//   4       1     length
//   5       1     not used
#pragma once

#include <cstdint>

#include "files/open_file_table.h"
#include "runtime/arena.h"
#include "runtime/message_location.h"

namespace storage {

// Dictionary records: 148 bytes, in ascending order of (file number, record kind).
namespace dictionary_layout {
constexpr uint16_t kRecordLength = 148;
constexpr int kFileNumber = 0;
constexpr int kRecordKind = 1;  // 0 on a file's header record, else the record type
// Header record of a file.
constexpr int kRecordLengthField = 2;  // 2, big-endian
constexpr int kFieldCount = 20;        // 2, big-endian: entries of all record types
constexpr int kSavedSize = 24;         // 2, big-endian
constexpr int kPathCode = 28;
constexpr int kFileKind = 31;
constexpr int kIndexRefs = 34;  // 14: seven (index file number, index kind)
constexpr int kIndexRefCount = 7;
// Field record.
constexpr int kContinuation = 2;  // 0 on the first field record of a record type
constexpr int kEntries = 4;       // up to 23 entries of 6 bytes
constexpr int kEntryCount = 146;  // 2, big-endian; above 23 counts as 23
constexpr int kMaxEntries = 23;
constexpr int kEntrySize = 6;
// Field entry.
constexpr int kEntryFieldNumber = 0;  // 2, big-endian
constexpr int kEntryKeyClass = 2;
constexpr int kEntryDataType = 3;
constexpr int kEntryLength = 4;
static_assert(kEntries + kMaxEntries * kEntrySize <= kEntryCount);
static_assert(kEntryCount + 2 == kRecordLength);
static_assert(kIndexRefs + 2 * kIndexRefCount <= kRecordLength);
}  // namespace dictionary_layout

constexpr uint8_t kDataFileKind = 'M';  // a data file with record buffers and tracking

// Change flags of a field descriptor.
constexpr uint8_t kFlagNotTracked = 'X';
constexpr uint8_t kFlagPrimary = 'P';
constexpr uint8_t kFlagUnchanged = 'N';
constexpr uint8_t kFlagChanged = 'Y';

// A field descriptor: 14 bytes in the arena, one per field entry, in dictionary order,
// ended by a descriptor with field number FFFFh and record type, type and length FFh.
namespace descriptor_layout {
constexpr int kFieldNumber = 0;  // 16-bit
constexpr int kRecordType = 2;
constexpr int kDataType = 3;
constexpr int kData = 4;   // far pointer to the field's bytes in the record buffer
constexpr int kSaved = 8;  // far pointer to the saved value, null when not tracked
constexpr int kLength = 12;
constexpr int kFlag = 13;
constexpr int kSize = 14;
}  // namespace descriptor_layout

// A view of one descriptor in the arena (the bytes need not be aligned).
class FieldDescriptor {
 public:
  FieldDescriptor() = default;
  explicit FieldDescriptor(uint8_t* bytes) : bytes_(bytes) {}
  explicit operator bool() const { return bytes_ != nullptr; }

  uint16_t field_number() const;
  uint8_t record_type() const { return bytes_[descriptor_layout::kRecordType]; }
  uint8_t data_type() const { return bytes_[descriptor_layout::kDataType]; }
  runtime::FarPtr data() const;
  runtime::FarPtr saved() const;
  uint8_t length() const { return bytes_[descriptor_layout::kLength]; }
  uint8_t flag() const { return bytes_[descriptor_layout::kFlag]; }
  void set_flag(uint8_t flag) const { bytes_[descriptor_layout::kFlag] = flag; }
  bool is_end_marker() const;
  // The field's bytes in the record buffer, and its saved value (nullptr when none).
  uint8_t* data_bytes() const { return runtime::arena_data(data()); }
  uint8_t* saved_bytes() const { return runtime::arena_data(saved()); }

  void fill(uint16_t field_number, uint8_t record_type, uint8_t data_type, runtime::FarPtr data,
            runtime::FarPtr saved, uint8_t length, uint8_t flag) const;
  void fill_end_marker() const;
  // The descriptor's own bytes in the arena.
  uint8_t* bytes() const { return bytes_; }

 private:
  uint8_t* bytes_ = nullptr;
};

// The descriptors of an open file, in order, up to the end marker (never beyond the
// block that holds them).
class DescriptorList {
 public:
  explicit DescriptorList(runtime::FarPtr list);
  // A list whose descriptors before the end marker were counted before.
  DescriptorList(runtime::FarPtr list, int count) : first_(runtime::arena_data(list)), count_(count) {}
  int size() const { return count_; }
  FieldDescriptor operator[](int i) const;

 private:
  uint8_t* first_ = nullptr;
  int count_ = 0;
};
DescriptorList descriptors_of(int16_t handle);

// One entry of a program's file list (ended by an entry whose file number is 0).
struct FileListEntry {
  int16_t file_number;  // negative: the program handles a failure itself
  uint8_t access;       // 1: read only (no saved values, no change tracking)
  uint8_t open_mode;    // for FS_OPEN: 0 shared, else exclusive
  int16_t* handle;      // set to -1, then to the handle
};

// The per-file block: the slot's fields, then the record buffer, the path code and the
// directory prefix.
namespace file_block_layout {
constexpr int kSlot = 0;  // an OpenFileSlot image
constexpr int kRecordBuffer = 32;
constexpr int kPathCode = 36;
constexpr int kPrefix = 37;
constexpr int kPrefixSize = 53;
constexpr int kSize = kPrefix + kPrefixSize;
static_assert(sizeof(files::OpenFileSlot) == kRecordBuffer);
}  // namespace file_block_layout

// Message locations of file opening.
constexpr runtime::MessageLocation kOpenFilesLocation{102};
constexpr int16_t kNotInDictionaryStatus = 37;
constexpr int16_t kNoPathStatus = 39;

// Opens every file of the list; 0 when all are open, -1 or a status when not.
int16_t open_files(const char* module, const char* company, FileListEntry* list);
// The handle of an open file with these codes, or -1 ("00" matches any company).
int16_t find_open_file(const char* module, const char* company, int16_t file_number);
// Frees the buffers and descriptors of the listed files, resets their slots and closes
// them. Returns 0.
int16_t close_files(FileListEntry* list);

}  // namespace storage
