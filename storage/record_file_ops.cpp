// record_op: add, delete, get and put of one record of a record file, with the locks
// that serialize adds and deletes between stations and the index maintenance of the
// file's keys.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "files/file_service.h"
#include "storage/key_index.h"
#include "files/open_file_table.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"
#include "storage/undo_journal.h"

namespace storage {
namespace {

// Mode values of index_update.
constexpr int16_t kAllAutomaticIndexes = -1;
constexpr int16_t kInsertCurrent = 1;
constexpr int16_t kDeleteCurrent = 0;
constexpr int16_t kDeleteSaved = -1;

struct Operation {
  int16_t type;
  int32_t& number;
  int16_t handle;
  char op;
  const files::OpenFileSlot& slot;
  uint8_t* buffer;  // the type's record buffer, nullptr when the type has no fields
};

int16_t get_record(const Operation& o) {
  if (o.buffer == nullptr) return record_error(kTypeNotInDictionary, o.handle);
  int16_t status;
  while ((status = files::fs_read(o.buffer, o.number, o.slot.record_length, o.handle)) == kLocked) {
    if (o.op == 'g') return kLocked;
    std::this_thread::sleep_for(kLockedRecordPause);
  }
  if (status != 0) return record_error(status, o.handle);
  reset_change_tracking(o.type, o.handle);
  return 0;
}

// Re-keys the index of one reference when one of its key fields changed ('P'), or
// inserts the record's key unconditionally ('p').
int16_t rekey_index(const Operation& o, int16_t slot_index) {
  const uint8_t index_number = o.slot.index_refs[2 * slot_index];
  const int16_t index_handle = find_open_file(o.slot.module_code, o.slot.company_code, index_number);
  if (index_handle < 0) return 0;
  const DescriptorList segments = descriptors_of(index_handle);
  for (int i = 0; i < segments.size(); ++i) {
    if (segments[i].record_type() != kControlRecordType) continue;
    const FieldDescriptor field =
        find_field(o.type, static_cast<int16_t>(segments[i].field_number()), o.handle);
    if (!field) return record_error(kNotInDictionary, o.handle);
    if (field.flag() == kFlagChanged || o.op == 'p') {
      // Index failures are reported by the index itself. The put is whole or not at
      // all: a failed re-key fails the put, and its change takes the record back.
      int16_t status = 0;
      if (o.op == 'P') status = index_update(o.number, o.handle, slot_index, kDeleteSaved);
      // A saved key that is not there (33) leaves nothing to remove.
      if (status == kKeyNotFound) status = 0;
      if (status == 0) status = index_update(o.number, o.handle, slot_index, kInsertCurrent);
      return status;
    }
  }
  return 0;
}

int16_t put_record(const Operation& o) {
  if (o.buffer == nullptr) return record_error(kTypeNotInDictionary, o.handle);
  const int16_t status = write_record_bytes(o.buffer, o.number, o.slot.record_length, o.handle);
  if (status != 0) return record_error(status, o.handle);
  if (o.type != kDataRecordType) return 0;
  for (int16_t i = 0; i < dictionary_layout::kIndexRefCount; ++i) {
    if (o.slot.index_refs[2 * i] == 0) break;
    const int16_t rekeyed = rekey_index(o, i);
    if (rekeyed != 0) return rekeyed;
  }
  reset_change_tracking(o.type, o.handle);
  return 0;
}

// Every failure after record 0 (and a new record) was locked releases those locks, so
// that no other station waits for a lock that nothing will release. Record 0 stays
// with the change until the change has been rolled back.
int16_t release_and_fail(int16_t status, int16_t handle, int32_t locked_record) {
  if (locked_record > 0) record_unlock(locked_record, handle);
  release_header_lock(handle);
  return status;
}

// An add that fails at any step is taken back whole by its change (undo_journal.h):
// the record, the keys already inserted and the header as they were.
int16_t add_record(const Operation& o) {
  int16_t status = header_lock(o.handle);
  if (status != 0) return record_error(status, o.handle);
  files::FileHeader header;
  status = header_read(header, o.handle);
  if (status != 0) return release_and_fail(status, o.handle, 0);
  if (header.in_use >= header.capacity)
    return release_and_fail(record_error(kFileFull, o.handle), o.handle, 0);
  const files::FileHeader header_as_read = header;

  thread_local std::vector<uint8_t> as_it_stands;
  as_it_stands.resize(o.slot.record_length);
  const int32_t claimed = claim_free_record(header, o.handle, as_it_stands.data());
  if (claimed < 0) {
    const auto failed = static_cast<int16_t>(-claimed);
    return release_and_fail(failed == kFileFull ? failed : record_error(failed, o.handle), o.handle, 0);
  }
  o.number = claimed;
  if (o.buffer == nullptr)
    return release_and_fail(record_error(kNotInDictionary, o.handle), o.handle, claimed);
  status = write_record_bytes(o.buffer, claimed, o.slot.record_length, o.handle, as_it_stands.data());
  if (status != 0) return release_and_fail(record_error(status, o.handle), o.handle, claimed);

  if (claimed > header.highest) header.highest = claimed;
  header.in_use = step_count(header.in_use, 1);
  header.next_free = step_count(claimed, 1);

  for (int16_t i = 0; i < dictionary_layout::kIndexRefCount; ++i) {
    if (!automatic_index(o.slot, i)) continue;
    status = index_update(claimed, o.handle, i, kInsertCurrent);
    if (status != 0) return release_and_fail(status, o.handle, claimed);
  }

  // Record 0 is released with the new record, after the header is written.
  status = header_write_releasing(header, claimed, o.handle, &header_as_read);
  if (status != 0) return release_and_fail(status, o.handle, claimed);
  reset_change_tracking(o.type, o.handle);
  return 0;
}

// A delete holds record 0 until its keys are removed (its change holds it), so no add
// claims the record before the delete is whole; a failure at any step is taken back
// by the change.
int16_t delete_record(const Operation& o) {
  if (record_in_use(o.number, o.handle) == 0) return 0;
  int16_t status = header_lock(o.handle);
  if (status != 0) return record_error(status, o.handle);
  files::FileHeader header;
  status = header_read(header, o.handle);
  if (status != 0) return release_and_fail(status, o.handle, 0);
  const files::FileHeader header_as_read = header;
  if (o.buffer == nullptr) return release_and_fail(record_error(kNotInDictionary, o.handle), o.handle, 0);

  const uint16_t length = o.slot.record_length;
  status = files::fs_read(o.buffer, o.number, length, o.handle);
  if (status != 0) return release_and_fail(record_error(status, o.handle), o.handle, o.number);
  // The buffer keeps the record as read: its keys are removed from it below.
  status = write_free_record(o.buffer, o.number, o.handle);
  if (status != 0) return release_and_fail(status, o.handle, o.number);
  record_unlock(o.number, o.handle);

  if (o.number == header.highest) {
    do {
      header.highest -= 1;
    } while (header.highest > 0 && record_in_use(header.highest, o.handle) == 0);
  }
  if (o.number < header.next_free) header.next_free = o.number;
  header.in_use = step_count(header.in_use, -1);
  status = header_write(header, o.handle, &header_as_read);
  if (status != 0) return release_and_fail(status, o.handle, 0);
  return index_update(o.number, o.handle, kAllAutomaticIndexes, kDeleteCurrent);
}

}  // namespace

int16_t record_op(int16_t record_type, int32_t& record_number, int16_t handle, char op) {
  if (op != 'A' && op != 'D' && op != 'G' && op != 'g' && op != 'P' && op != 'p') return 0;
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  if (slot == nullptr) return record_error(kBadHandle, handle);
  // Record 0 is the header: only the control record is read and written there, and it
  // is never deleted.
  if (op != 'A' && (record_type != kControlRecordType || op == 'D') && record_number <= 0) {
    return record_error(kBadRecordNumber, handle);
  }
  const FieldDescriptor first = find_field(record_type, 0, handle);
  const Operation o{record_type, record_number, handle, op, *slot, first ? first.data_bytes() : nullptr};
  if (op == 'G' || op == 'g') return get_record(o);
  // A change of its own, or a part of the caller's.
  Change change;
  int16_t status;
  if (op == 'A') {
    status = add_record(o);
  } else if (op == 'D') {
    status = delete_record(o);
  } else {
    status = put_record(o);
  }
  if (status != 0) return status;
  // A journal that cannot be emptied names itself; the change is then taken back.
  return change.complete();
}

}  // namespace storage
