// The lock-name table of the hosts that lock records through it (kinds 6, 7, 8, 9
// and 23): 100 slots, each empty or holding the arena offset of one 72-byte lock
// entry (handle, byte offset, length, lock name). Owns the table and the entries'
// blocks; the host calls that go with a lock are the file service's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

constexpr int kLockNameSlots = 100;

// Byte layout of a lock entry (machine order, as in memory). Two entries are equal
// when all 72 bytes are equal.
constexpr size_t kLockEntryHandle = 0;  // 16-bit
constexpr size_t kLockEntryOffset = 2;  // 32-bit byte offset
constexpr size_t kLockEntryLength = 6;  // 16-bit
constexpr size_t kLockEntryName = 8;    // 64 characters, zero-padded
constexpr size_t kLockNameSize = 64;
constexpr size_t kLockEntrySize = kLockEntryName + kLockNameSize;
static_assert(kLockEntrySize == 72);

struct LockEntry {
  uint8_t bytes[kLockEntrySize];
  const char* name() const { return reinterpret_cast<const char*>(bytes + kLockEntryName); }
  int16_t handle() const;
  int32_t offset() const;
  uint16_t length() const;
};

// The entry of a lock of `length` bytes at `offset` on `handle`; its name is
// "%s%s%02d%010ld" of the module code, company code and file number of the handle's
// open-file slot and the record number (offset / length), e.g. ZPAY01130000000042.
LockEntry make_lock_entry(int16_t handle, int32_t offset, uint16_t length);

enum class LockTableResult : uint8_t { Added, AlreadyHeld, Full, OutOfMemory };
// Adds the entry in the first free slot (its block from the arena), unless an equal
// entry is held already.
LockTableResult lock_table_add(const LockEntry& entry);
// Whether an equal entry is in the table.
bool lock_table_contains(const LockEntry& entry);
// Removes the equal entry (frees its block); false when there is none.
bool lock_table_remove(const LockEntry& entry);
// Takes the entry out of the first used slot (frees its block); false when empty.
bool lock_table_take_first(LockEntry& entry_out);
int lock_table_count();
// Empties every slot without touching the arena (start-up, and after a reset of the
// arena, whose blocks are gone anyway).
void clear_lock_table();

}  // namespace files
