// The block cache of a file that one handle holds exclusively (deny read and write).
// No other handle, of this station or another, can open such a file, so its bytes may
// wait in memory: reads and writes of the handle go to blocks of kCacheBlockSize bytes,
// and changed blocks go back to the file when the cache is full (a block not used
// for a while first), and all of them before the handle is closed, before any region
// lock or unlock, and before a delete. A file opened shared never has a cache: other
// stations read it while we write.
//
// What a crash costs: the bytes written since the last write-back of the file. A file
// that was closed is complete on disk.
//
// The DOS file services own the caches (one per DOS handle) and call these functions
// at the points above; nothing else does.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

constexpr int64_t kCacheBlockSize = 16384;
// At most this many blocks per handle (16 MiB): enough for the merge of the sort, which
// reads a few hundred runs side by side, each through its own block.
constexpr uint32_t kCacheMostBlocks = 1024;
static_assert(kCacheBlockSize <= 0xFFFF, "a block goes back to the file in one whole transfer");

class FileBlockCache {
 public:
  // `fd` is the handle's descriptor and `disk_size` the file's size on disk now.
  FileBlockCache(int fd, int64_t disk_size);
  FileBlockCache(const FileBlockCache&) = delete;
  FileBlockCache& operator=(const FileBlockCache&) = delete;

  // As pread and pwrite of the whole count: the bytes transferred (a read stops at the
  // end of the file), or -1 with the DOS error set when the file could not be read or a
  // block could not be written back to make room.
  int32_t read(void* buffer, uint16_t count, int64_t position) {
    if (const uint8_t* bytes = in_last_block(count, position, size_)) {
      std::memcpy(buffer, bytes, count);
      read_ahead(bytes, count, position);
      return count;
    }
    return read_through(buffer, count, position);
  }
  int32_t write(const void* buffer, uint16_t count, int64_t position) {
    if (uint8_t* bytes = in_last_block(count, position, INT64_MAX)) {
      std::memcpy(bytes, buffer, count);
      slots_[last_].changed = true;
      size_ = std::max(size_, position + count);
      return count;
    }
    return write_through(buffer, count, position);
  }
  // The size of the file with what is still waiting here.
  int64_t size() const { return size_; }
  // Writes every changed block to the file, in file order: 0, or -1 with the DOS error
  // set (the blocks that could not be written stay changed).
  int write_back();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Block {
    int64_t number = -1;
    bool changed = false;
    bool referenced = false;   // used since the clock's hand last passed
    uint8_t* bytes = nullptr;  // kCacheBlockSize bytes of the block store
  };

  // The memory of the blocks: one reserved area of kCacheMostBlocks blocks, of which
  // only the pages in use take memory. Its pages are asked for in growing batches as
  // slots are taken (1, 1, 2, 4, ... blocks, at most 64 at a time), so a large file
  // costs a few calls instead of a page fault per 4 KiB (a tenth of the time of a
  // large sort) and a small one no more memory than its blocks. Where no area can be
  // reserved, each block is allocated alone.
  class BlockStore {
   public:
    BlockStore() = default;
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;
    ~BlockStore();
    // The bytes of slot `slot` (below kCacheMostBlocks).
    uint8_t* bytes_of(uint32_t slot);

   private:
    uint8_t* area_ = nullptr;
    bool reserved_ = false;  // the area was tried
    std::vector<std::unique_ptr<uint8_t[]>> alone_;
  };

  // Most transfers of a record at a time fall inside the block of the one before:
  // the bytes of [position, position + count) there, when they lie wholly inside it
  // and before `end`, else nullptr (count 0 included, which the general path serves).
  uint8_t* in_last_block(uint16_t count, int64_t position, int64_t end) const {
    if (last_ == kNone || count == 0 || position + count > end) return nullptr;
    const Block& b = slots_[last_];
    const int64_t within = position - b.number * kCacheBlockSize;
    if (within < 0 || within + count > kCacheBlockSize) return nullptr;
    return b.bytes + within;
  }
  // A read of `count` bytes just taken at `bytes` of a block: the bytes behind them
  // are asked for now, so that a file read as many interleaved streams (the runs of
  // a merge) finds them in the processor's cache when it comes back for them.
  static void read_ahead(const uint8_t* bytes, uint16_t count, int64_t position) {
    const int64_t next = position % kCacheBlockSize + 2 * int64_t{count};
    if (next > kCacheBlockSize) return;
    __builtin_prefetch(bytes + count);
    __builtin_prefetch(bytes + 2 * count - 1);
  }
  int32_t read_through(void* buffer, uint16_t count, int64_t position);
  int32_t write_through(const void* buffer, uint16_t count, int64_t position);
  // The block, loaded from the file unless the caller overwrites all of it; nullptr
  // when it could not be loaded or no room could be made.
  Block* block(int64_t number, bool whole_overwrite);
  // A slot for a new block: a free one, a new one while there is room, or one not used
  // for a while (the clock below), written back first; kNone when that write failed.
  uint32_t free_slot();
  int write_block(Block& block);

  int fd_;
  int64_t size_ = 0;       // the file's size with the blocks waiting here
  int64_t disk_size_ = 0;  // the file's size on disk
  BlockStore store_;
  std::vector<Block> slots_;
  std::vector<uint32_t> free_;
  // The slot of each block number (kNone: not here). Positions of the DOS handles are
  // 32-bit, so this stays below a few hundred thousand entries.
  std::vector<uint32_t> slot_of_;
  uint32_t hand_ = 0;
  uint32_t last_ = kNone;  // the slot of the last transfer, tried first
};

// The caches of the DOS handles.
// After an exclusive open of a file into `handle`. False, with errno set, when the
// file's size cannot be learnt: a cache that took the file as empty would hide its
// bytes and write blocks back over bytes it never read.
bool cache_attach(int16_t handle, int fd);
// The handle's cache, or nullptr.
FileBlockCache* cache_of(int16_t handle);
// Before the handle is closed: writes back and forgets the cache. 0, or -1 with the
// DOS error set when a block could not be written.
int cache_detach(int16_t handle);
// Writes back the caches of every handle (region locks, deletes). 0 or -1.
int cache_write_back_all();

}  // namespace platform
