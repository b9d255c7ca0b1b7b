// The lock-name table (see lock_names.h).
#include "files/lock_names.h"

#include <cstdio>
#include <cstring>

#include "files/open_file_table.h"
#include "runtime/arena.h"

namespace files {
namespace {

// Keeps a fixed table of arena blocks, each a byte copy of one lock entry. make_lock_entry builds
// the key from handle, offset, length and a name drawn from the open-file slot; adding, testing
// and removing then compare whole entries. A used slot owns its block: removing or taking an entry
// frees the block and nulls the slot, while clear_lock_table only nulls the slots.
runtime::FarPtr slots[kLockNameSlots];

// A text field of the open-file slot, never read beyond its own bytes.
template <size_t N>
void field_text(const char (&field)[N], char (&out)[N]) {
  // Copies the full field, then overwrites its last byte, so five bytes "ZPAYX" without a
  // terminator become "ZPAY".
  std::memcpy(out, field, N);
  out[N - 1] = '\0';
}

bool equal_entry(runtime::FarPtr block, const LockEntry& entry) {
  return std::memcmp(runtime::arena_data(block), entry.bytes, kLockEntrySize) == 0;
}

}  // namespace

int16_t LockEntry::handle() const {
  int16_t value;
  std::memcpy(&value, bytes + kLockEntryHandle, sizeof value);
  return value;
}

int32_t LockEntry::offset() const {
  int32_t value;
  // The field starts at byte 2 of a plain byte array, so it is copied out rather than read through
  // a possibly misaligned pointer.
  std::memcpy(&value, bytes + kLockEntryOffset, sizeof value);
  return value;
}

uint16_t LockEntry::length() const {
  uint16_t value;
  std::memcpy(&value, bytes + kLockEntryLength, sizeof value);
  return value;
}

LockEntry make_lock_entry(int16_t handle, int32_t offset, uint16_t length) {
  // Zeroed first because equality covers all 72 bytes, including those after the name's
  // terminator.
  LockEntry entry{};
  std::memcpy(entry.bytes + kLockEntryHandle, &handle, sizeof handle);
  std::memcpy(entry.bytes + kLockEntryOffset, &offset, sizeof offset);
  std::memcpy(entry.bytes + kLockEntryLength, &length, sizeof length);
  char module_code[5] = "";
  char company_code[3] = "";
  int file_number = 0;
  // The name follows the slot's present contents: once the slot is reset, the same three arguments
  // can give an entry that no longer matches the one held. A handle without a slot gives empty
  // codes and number 0.
  if (const OpenFileSlot* slot = open_file_slot(handle)) {
    field_text(slot->module_code, module_code);
    field_text(slot->company_code, company_code);
    file_number = slot->file_number;
  }
  // A zero length names record 0 rather than dividing by zero.
  long record = length == 0 ? 0L : static_cast<long>(offset / length);
  char* name = reinterpret_cast<char*>(entry.bytes + kLockEntryName);
  // Offset 5376 with length 128 is record 42, written as 0000000042.
  std::snprintf(name, kLockNameSize, "%s%s%02d%010ld", module_code, company_code, file_number, record);
  return entry;
}

LockTableResult lock_table_add(const LockEntry& entry) {
  int free_slot = -1;
  for (int i = 0; i < kLockNameSlots; ++i) {
    if (slots[i] == runtime::kNullFar) {
      // The scan continues past the first free slot, since an equal entry may sit in a later one.
      if (free_slot < 0) free_slot = i;
    } else if (equal_entry(slots[i], entry)) {
      return LockTableResult::AlreadyHeld;
    }
  }
  if (free_slot < 0) return LockTableResult::Full;
  runtime::FarPtr block = runtime::arena_alloc(kLockEntrySize);
  if (block == runtime::kNullFar) return LockTableResult::OutOfMemory;
  std::memcpy(runtime::arena_data(block), entry.bytes, kLockEntrySize);
  slots[free_slot] = block;
  return LockTableResult::Added;
}

bool lock_table_contains(const LockEntry& entry) {
  for (runtime::FarPtr slot : slots) {
    if (slot != runtime::kNullFar && equal_entry(slot, entry)) return true;
  }
  return false;
}

bool lock_table_remove(const LockEntry& entry) {
  for (runtime::FarPtr& slot : slots) {
    if (slot != runtime::kNullFar && equal_entry(slot, entry)) {
      runtime::arena_free(slot);
      slot = runtime::kNullFar;
      return true;
    }
  }
  return false;
}

// Repeated calls drain the table in slot order, which need not be the order of adding because
// freed slots are reused.
bool lock_table_take_first(LockEntry& entry_out) {
  for (runtime::FarPtr& slot : slots) {
    if (slot == runtime::kNullFar) continue;
    std::memcpy(entry_out.bytes, runtime::arena_data(slot), kLockEntrySize);
    runtime::arena_free(slot);
    slot = runtime::kNullFar;
    return true;
  }
  return false;
}

int lock_table_count() {
  int count = 0;
  for (runtime::FarPtr slot : slots) count += slot != runtime::kNullFar ? 1 : 0;
  return count;
}

void clear_lock_table() {
  for (runtime::FarPtr& slot : slots) slot = runtime::kNullFar;
}

}  // namespace files
