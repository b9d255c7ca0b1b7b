// The helpers of the record file manager: header read and write,
// the in-use test, record locks, the error report and the free-record search.
#include "storage/record_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "files/file_names.h"
#include "files/file_service.h"
#include "files/open_file_table.h"
#include "storage/field_access.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"
#include "storage/undo_recovery.h"

namespace storage {
namespace {

// An unknown handle gives length 0, so record_in_use computes offset 0 and leaves it to the file
// service calls to answer for the handle.
uint16_t record_length_of(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  return slot != nullptr ? slot->record_length : 0;
}

}  // namespace

int32_t records_held(int16_t handle) {
  const uint16_t length = record_length_of(handle);
  const int64_t bytes = files::file_length(handle);
  if (length == 0 || bytes < 0) return 0;
  // Records past 2 GB cannot be reached (offsets are 32-bit): they are not held.
  const int64_t records = std::min<int64_t>(bytes, INT32_MAX) / length - 1;
  return records < 0 ? 0 : static_cast<int32_t>(records);
}

std::string record_file_name(int16_t handle) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  if (slot == nullptr) return "";
  return files::record_error_name(slot->module_code, slot->company_code, slot->file_number);
}

// With messages off the status goes straight back; otherwise the result is whatever
// storage_message returns, which claim_free_record negates.
int16_t record_error(int16_t status, int16_t handle) {
  if (messages_off()) return status;
  return storage_message(kRecordErrorLocation, status, record_file_name(handle).c_str());
}

int16_t record_in_use(int32_t record_number, int16_t handle) {
  // The product is taken in 64 bits because it can pass the 32-bit offset of fs_seek: record
  // 20,000,000 at 200 bytes gives 4,000,000,000, above 2,147,483,647, and is answered like a
  // record beyond the end.
  const int64_t offset = int64_t{record_number} * record_length_of(handle);
  if (record_number < 0 || offset > INT32_MAX) return kShortTransfer;
  int16_t status = files::fs_seek(handle, static_cast<int32_t>(offset));
  if (status != 0) return status;
  uint8_t mark[record_layout::kFreeMarkSize];
  // The offset -1 makes the read start where the seek above left the position, so the two calls
  // must stay together.
  status = files::fs_read(mark, -1, sizeof mark, handle);
  if (status != 0) return status;
  for (uint8_t byte : mark) {
    // One differing byte is enough: FF FF FF FF FF 30 counts as in use.
    if (byte != record_layout::kFreeByte) return kRecordInUse;
  }
  return 0;
}

int16_t record_get_in_use(int16_t record_type, int32_t record_number, int16_t handle) {
  const FieldDescriptor first = find_field(record_type, 0, handle);
  if (!first || first.data_bytes() == nullptr) return record_error(kTypeNotInDictionary, handle);
  const uint16_t length = record_length_of(handle);
  // Read beside the buffer, which keeps its record when this one is free.
  static std::vector<uint8_t> record;
  record.resize(std::max<size_t>(length, record_layout::kFreeMarkSize));
  int16_t status;
  while ((status = files::fs_read(record.data(), record_number, length, handle)) == kLocked) {
    std::this_thread::sleep_for(kLockedRecordPause);
  }
  if (status == kShortTransfer) return status;
  if (status != 0) return record_error(status, handle);
  if (length < record_layout::kFreeMarkSize) return kRecordInUse;  // too short to be marked free
  bool free = true;
  for (int i = 0; i < record_layout::kFreeMarkSize; ++i) free = free && record[i] == record_layout::kFreeByte;
  if (free) return 0;
  std::memcpy(first.data_bytes(), record.data(), length);
  reset_change_tracking(record_type, handle);
  return kRecordInUse;
}

int16_t record_lock(int32_t record_number, int16_t handle) {
  // A lock taken before a change (the employee a posting works on) is where a station
  // that died in the middle of its change may have left that record: its journal is
  // rolled back first. Inside a change the look was made when the change began.
  if (!change_under_way()) roll_back_dead_station_journals(false);
  return files::fs_lock(record_number, record_length_of(handle), handle);
}

int16_t record_unlock(int32_t record_number, int16_t handle) {
  return files::fs_unlock(record_number, record_length_of(handle), handle);
}

int16_t record_unlock_pair(int32_t first, int32_t second, int16_t handle) {
  return files::fs_unlock_pair(first, second, record_length_of(handle), handle);
}

int16_t release_header_lock(int16_t handle) {
  return hold_until_change_ends(handle) ? 0 : record_unlock(0, handle);
}

int16_t write_record_bytes(const void* buffer, int32_t record_number, uint16_t size, int16_t handle,
                           const uint8_t* current) {
  const int16_t status = journal_before_write(handle, record_number, size, current);
  if (status != 0) return status;
  return files::fs_write(buffer, record_number, size, handle);
}

int16_t header_lock(int16_t handle) {
  int16_t status;
  while ((status = record_lock(0, handle)) == kLocked) {}
  return status;
}

int16_t header_read(files::FileHeader& header, int16_t handle) {
  // The temporary name string lives until the call returns, so its pointer stays valid throughout.
  return header_read(header, handle, record_file_name(handle).c_str());
}

int16_t header_read(files::FileHeader& header, int16_t handle, const char* name) {
  uint8_t bytes[record_layout::kHeaderSize];
  const int16_t status = files::fs_read(bytes, 0, sizeof bytes, handle);
  if (status != 0) return storage_message(kHeaderReadLocation, status, name);
  // The caller's header is assigned only after a complete read; on failure it keeps its old
  // contents.
  header = files::decode_file_header(bytes);
  return 0;
}

int16_t header_read_waiting(files::FileHeader& header, int16_t handle) {
  uint8_t bytes[record_layout::kHeaderSize];
  int16_t status;
  // Only kLocked repeats the read, with no limit on the attempts; any other status leaves the
  // loop.
  while ((status = files::fs_read(bytes, 0, sizeof bytes, handle)) == kLocked) {
    std::this_thread::sleep_for(kLockedRecordPause);
  }
  if (status != 0) return storage_message(kHeaderReadLocation, status, record_file_name(handle).c_str());
  header = files::decode_file_header(bytes);
  return 0;
}

int16_t header_write_holding_lock(const files::FileHeader& header, int16_t handle,
                                  const files::FileHeader* as_read) {
  uint8_t bytes[record_layout::kHeaderSize];
  files::encode_file_header(header, bytes);
  // The 16 bytes are four numbers: encoding the header as read gives its bytes.
  uint8_t read_bytes[record_layout::kHeaderSize];
  if (as_read != nullptr) files::encode_file_header(*as_read, read_bytes);
  const int16_t status =
      write_record_bytes(bytes, 0, sizeof bytes, handle, as_read != nullptr ? read_bytes : nullptr);
  return status != 0 ? record_error(status, handle) : 0;
}

int16_t header_write(const files::FileHeader& header, int16_t handle, const files::FileHeader* as_read) {
  const int16_t status = header_write_holding_lock(header, handle, as_read);
  if (status == 0) release_header_lock(handle);
  return status;
}

int16_t header_write_releasing(const files::FileHeader& header, int32_t record, int16_t handle,
                               const files::FileHeader* as_read) {
  const int16_t status = header_write_holding_lock(header, handle, as_read);
  if (status != 0) return status;
  if (hold_until_change_ends(handle)) {
    record_unlock(record, handle);
  } else {
    record_unlock_pair(0, record, handle);
  }
  return status;
}

int16_t write_free_record(const uint8_t* record, int32_t record_number, int16_t handle) {
  const uint16_t length = record_length_of(handle);
  thread_local std::vector<uint8_t> freed;
  freed.assign(record, record + length);
  std::memset(freed.data(), record_layout::kFreeByte,
              length < record_layout::kFreeMarkSize ? length : record_layout::kFreeMarkSize);
  // `record` is the record as it stands: it is its image.
  const int16_t status = write_record_bytes(freed.data(), record_number, length, handle, record);
  return status != 0 ? record_error(status, handle) : 0;
}

int32_t claim_free_record(const files::FileHeader& header, int16_t handle, uint8_t* free_record) {
  // A pass that met a free record locked by another station may wrap once more; a
  // pass that found nothing at all ends the search. The file is never longer than its
  // capacity, so reaching its end counts as passing the capacity.
  int64_t candidate = header.next_free < 1 ? 1 : header.next_free;
  bool wrapped = false;
  bool found_locked = false;
  for (;;) {
    if (candidate > header.capacity) {
      if (wrapped && !found_locked) return -record_error(kFileFull, handle);
      wrapped = true;
      found_locked = false;
      candidate = 1;
      continue;
    }
    const auto number = static_cast<int32_t>(candidate);
    int16_t in_use;
    if (free_record != nullptr) {
      in_use = files::fs_read(free_record, number, record_length_of(handle), handle);
      if (in_use == 0 && !std::all_of(free_record, free_record + record_layout::kFreeMarkSize,
                                      [](uint8_t b) { return b == record_layout::kFreeByte; })) {
        in_use = kRecordInUse;
      }
    } else {
      in_use = record_in_use(number, handle);
    }
    if (in_use == 0) {
      const int16_t locked = record_lock(number, handle);
      if (locked == 0) return number;
      if (locked != kLocked) return -locked;
      found_locked = true;
    } else if (in_use == kShortTransfer) {
      candidate = header.capacity;
    }
    ++candidate;
  }
}

}  // namespace storage
