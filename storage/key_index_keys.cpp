// The keys of data records: index_key builds a record's key for one index from the
// fields its key segments name, index_update inserts or removes a record's keys in the
// file's indexes.
#include <cstring>

#include "runtime/big_endian.h"
#include "storage/data_dictionary.h"
#include "storage/field_access.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace storage {
namespace {

// Key segments are the field entries of the index file's control record type.
constexpr uint8_t kSegmentRecordType = kControlRecordType;

}  // namespace

// Sums the segment lengths and adds room for the record number that index_key appends: one 6-byte
// segment gives 6 + 4 = 10. An index with no segments gives 0, not the bare record number size.
int index_key_length_of(int16_t index_handle) {
  const DescriptorList segments = descriptors_of(index_handle);
  int length = 0;
  bool any = false;
  for (int i = 0; i < segments.size(); ++i) {
    if (segments[i].record_type() != kSegmentRecordType) continue;
    any = true;
    length += segments[i].length();
  }
  return any ? length + index_layout::kRecordNumberSize : 0;
}

// Joins the field bytes in segment order. key_out needs room for kMaxKeyLength bytes; on failure
// it may hold a partial key, and length_out is left unset.
int16_t index_key(int32_t record_number, int16_t data_handle, int16_t index_handle, bool use_saved,
                  uint8_t* key_out, int16_t* length_out) {
  const DescriptorList segments = descriptors_of(index_handle);
  auto missing = [index_handle] {
    return storage_message(kIndexKeyLocation, kNotInDictionary, record_file_name(index_handle).c_str());
  };
  int length = 0;
  bool any = false;
  for (int i = 0; i < segments.size(); ++i) {
    if (segments[i].record_type() != kSegmentRecordType) continue;
    any = true;
    const FieldDescriptor field =
        find_field(kDataRecordType, static_cast<int16_t>(segments[i].field_number()), data_handle);
    // Tested before the copy, so the fields can never take the space kept for the record number.
    if (!field || field.data_bytes() == nullptr ||
        length + field.length() > kMaxKeyLength - index_layout::kRecordNumberSize) {
      return missing();
    }
    // A field flagged kFlagPrimary, or one without saved bytes, gives its current bytes even when
    // saved ones are asked for.
    const bool saved = use_saved && field.flag() != kFlagPrimary && field.saved_bytes() != nullptr;
    std::memcpy(key_out + length, saved ? field.saved_bytes() : field.data_bytes(), field.length());
    length += field.length();
  }
  if (!any) return missing();
  // The record number keeps records with equal fields apart; big-endian order lets a bytewise
  // compare sort them by number.
  runtime::put_be32(key_out + length, record_number);
  *length_out = static_cast<int16_t>(length + index_layout::kRecordNumberSize);
  return 0;
}

// index_refs holds byte pairs, number then kind: slot 3 uses bytes 6 and 7.
bool automatic_index(const files::OpenFileSlot& slot, int slot_index) {
  const uint8_t kind = slot.index_refs[2 * slot_index + 1];
  return kind == 'P' || kind == 'S';
}

// Stops at the first failure; indexes already updated keep their change.
int16_t index_update(int32_t record_number, int16_t handle, int16_t slot_index, int16_t mode) {
  const files::OpenFileSlot* slot = files::open_file_slot(handle);
  if (slot == nullptr) return record_error(kBadHandle, handle);
  // With -1 every slot is visited but only kinds P and S are updated; a slot named explicitly is
  // updated whatever its kind.
  const bool automatic_only = slot_index == -1;
  const int first = automatic_only ? 0 : slot_index;
  const int last = automatic_only ? dictionary_layout::kIndexRefCount - 1 : slot_index;
  // A slot outside the table is no error: nothing is done.
  if (first < 0 || last >= dictionary_layout::kIndexRefCount) return 0;
  for (int i = first; i <= last; ++i) {
    const uint8_t number = slot->index_refs[2 * i];
    if (automatic_only && !automatic_index(*slot, i)) continue;
    if (number == 0 || number == 0xFF) continue;
    const int16_t index_handle = find_open_file(slot->module_code, slot->company_code, number);
    if (index_handle < 0) return record_error(kBadHandle, handle);
    uint8_t key[kMaxKeyLength];
    int16_t length = 0;
    // Mode -1 builds the key from the saved field values, so the entry removed is the one for the
    // earlier contents.
    int16_t status = index_key(record_number, handle, index_handle, mode == -1, key, &length);
    if (status != 0) return status;
    // Only mode 1 inserts; any other value deletes.
    status =
        mode == 1 ? index_insert_key(key, length, index_handle) : index_delete_key(key, length, index_handle);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace storage
