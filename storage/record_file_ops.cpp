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
    const FieldDescriptor field = find_field(o.type, static_cast<int16_t>(segments[i].field_number()), o.handle);
    if (!field) return record_error(kNotInDictionary, o.handle);
    if (field.flag() == kFlagChanged || o.op == 'p') {
      // Index failures are reported by the index itself; the put stands.
      if (o.op == 'P') index_update(o.number, o.handle, slot_index, kDeleteSaved);
      index_update(o.number, o.handle, slot_index, kInsertCurrent);
      return 0;
    }
  }
  return 0;
}

int16_t put_record(const Operation& o) {
  if (o.buffer == nullptr) return record_error(kTypeNotInDictionary, o.handle);
  const int16_t status = files::fs_write(o.buffer, o.number, o.slot.record_length, o.handle);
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
// that no other station waits for a lock that nothing will release.
int16_t release_and_fail(int16_t status, int16_t handle, int32_t locked_record) {
  if (locked_record > 0) {
    record_unlock_pair(0, locked_record, handle);
  } else {
    record_unlock(0, handle);
  }
  return status;
}

// What an add has done to the files so far, under the locks on record 0 and the new
// record.
struct AddDone {
  int32_t record = 0;
  bool record_written = false;
  int16_t keyed_slots[dictionary_layout::kIndexRefCount] = {};
  int keyed = 0;  // the first `keyed` slots hold the record's key
  bool header_written = false;
  files::FileHeader header_as_read;
};

// A failed add gives back what it did, in reverse order, and only then releases its
// locks, so no other station sees a half-made record: the header as it was read (only
// when its own write failed, which may have left some of its bytes), the record's keys
// in the indexes that took them, and the record written free. The caller gets the
// first failure, already shown; the steps of the undo are silent, and one that fails
// leaves what it could not give back (a key pointing to a free record, the record
// looking in use, or the header as the failed write left it) for the storage check to
// find.
int16_t give_back_add(int16_t status, const Operation& o, const AddDone& done) {
  {
    const ScopedMessagesOff quiet;
    if (done.header_written) header_write_holding_lock(done.header_as_read, o.handle);
    for (int i = done.keyed - 1; i >= 0; --i) index_update(done.record, o.handle, done.keyed_slots[i], kDeleteCurrent);
    if (done.record_written) write_free_record(o.buffer, done.record, o.handle);
  }
  return release_and_fail(status, o.handle, done.record);
}

int16_t add_record(const Operation& o) {
  int16_t status = header_lock(o.handle);
  if (status != 0) return record_error(status, o.handle);
  files::FileHeader header;
  status = header_read(header, o.handle);
  if (status != 0) return release_and_fail(status, o.handle, 0);
  if (header.in_use >= header.capacity) return release_and_fail(record_error(kFileFull, o.handle), o.handle, 0);

  const int32_t claimed = claim_free_record(header, o.handle);
  if (claimed < 0) {
    const auto failed = static_cast<int16_t>(-claimed);
    return release_and_fail(failed == kFileFull ? failed : record_error(failed, o.handle), o.handle, 0);
  }
  o.number = claimed;
  if (o.buffer == nullptr) return release_and_fail(record_error(kNotInDictionary, o.handle), o.handle, claimed);
  AddDone done;
  done.record = claimed;
  done.header_as_read = header;
  // A failed write may have laid down some of the record's bytes.
  done.record_written = true;
  status = files::fs_write(o.buffer, claimed, o.slot.record_length, o.handle);
  if (status != 0) return give_back_add(record_error(status, o.handle), o, done);

  if (claimed > header.highest) header.highest = claimed;
  header.in_use = step_count(header.in_use, 1);
  header.next_free = step_count(claimed, 1);

  for (int16_t i = 0; i < dictionary_layout::kIndexRefCount; ++i) {
    if (!automatic_index(o.slot, i)) continue;
    // An index whose own insert failed has nothing to give back: it is as it was, or
    // marked damaged.
    status = index_update(claimed, o.handle, i, kInsertCurrent);
    if (status != 0) return give_back_add(status, o, done);
    done.keyed_slots[done.keyed++] = i;
  }

  // Record 0 is released with the new record, after the header is written.
  done.header_written = true;
  status = header_write_releasing(header, claimed, o.handle);
  if (status != 0) return give_back_add(status, o, done);
  reset_change_tracking(o.type, o.handle);
  return 0;
}

// A delete whose free mark or header write failed (a short write may have laid down
// part of either) writes the record back as it was read, and the header as read when
// its own write failed, before it releases record 0: no add can claim the record
// meanwhile. Silent like the undo of an add; a step that fails leaves what it could not
// give back. Once the header is written the delete stands, and a failed removal of its
// keys is the index's own failure.
int16_t give_back_delete(int16_t status, const Operation& o, const files::FileHeader* header_as_read) {
  {
    const ScopedMessagesOff quiet;
    if (header_as_read != nullptr) header_write_holding_lock(*header_as_read, o.handle);
    files::fs_write(o.buffer, o.number, o.slot.record_length, o.handle);
  }
  return release_and_fail(status, o.handle, o.number);
}

int16_t delete_record(const Operation& o) {
  if (record_in_use(o.number, o.handle) == 0) return 0;
  int16_t status = header_lock(o.handle);
  if (status != 0) return record_error(status, o.handle);
  files::FileHeader header;
  status = header_read(header, o.handle);
  if (status != 0) return release_and_fail(status, o.handle, 0);
  if (o.buffer == nullptr) return release_and_fail(record_error(kNotInDictionary, o.handle), o.handle, 0);

  const uint16_t length = o.slot.record_length;
  status = files::fs_read(o.buffer, o.number, length, o.handle);
  if (status != 0) return release_and_fail(record_error(status, o.handle), o.handle, o.number);
  // The buffer keeps the record as read: its keys are removed from it below.
  const files::FileHeader header_as_read = header;
  status = write_free_record(o.buffer, o.number, o.handle);
  if (status != 0) return give_back_delete(status, o, nullptr);
  record_unlock(o.number, o.handle);

  if (o.number == header.highest) {
    do {
      header.highest -= 1;
    } while (header.highest > 0 && record_in_use(header.highest, o.handle) == 0);
  }
  if (o.number < header.next_free) header.next_free = o.number;
  header.in_use = step_count(header.in_use, -1);
  status = header_write(header, o.handle);
  if (status != 0) return give_back_delete(status, o, &header_as_read);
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
  switch (op) {
    case 'G':
    case 'g':
      return get_record(o);
    case 'P':
    case 'p':
      return put_record(o);
    case 'A':
      return add_record(o);
    default:
      return delete_record(o);
  }
}

}  // namespace storage
