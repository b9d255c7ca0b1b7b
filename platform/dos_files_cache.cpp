// The block cache of exclusively held files (see dos_files_cache.h).
#include "platform/dos_files_cache.h"
#include "platform/host_files.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_files_io.h"

namespace platform {

namespace {

// Keeps blocks of exclusively held files in memory and moves bytes between them, the caller's
// buffers and the file. Transfers are cut at block boundaries, and block() supplies each piece's
// block: it looks the number up in slot_of_, or takes a slot from free_slot() and loads it. Both
// free_slot() and write_back() send changed blocks out through write_block(). size_ includes
// waiting bytes, while disk_size_ tells block() what the file can supply. The table by handle ties
// a cache to its descriptor, which must stay open until the cache is detached.
constexpr size_t kStoreSize = size_t{kCacheMostBlocks} * kCacheBlockSize;
constexpr uint32_t kPopulateMost = 64;

}  // namespace

FileBlockCache::BlockStore::~BlockStore() {
  if (area_ != nullptr) ::munmap(area_, kStoreSize);
}

uint8_t* FileBlockCache::BlockStore::bytes_of(uint32_t slot) {
  // Call this once per slot: without the area, each call allocates another block. reserved_ is set
  // before the attempt, so a failed mmap is not tried again and the later slots are allocated
  // alone too.
  if (!reserved_) {
    reserved_ = true;
    void* area = ::mmap(nullptr, kStoreSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area != MAP_FAILED) area_ = static_cast<uint8_t*>(area);
  }
  if (area_ == nullptr) {
    alone_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kCacheBlockSize));
    return alone_.back().get();
  }
  uint8_t* bytes = area_ + size_t{slot} * kCacheBlockSize;
  // Slots are taken in order; at slot 2^k the next 2^k slots (at most kPopulateMost)
  // get their pages in one call instead of a fault each. Only advice: a kernel that
  // does not know it leaves the faults.
  if ((slot & (slot - 1)) == 0 || slot % kPopulateMost == 0) {
    // Slot 0 asks for 1 block, slot 2 for blocks 2 and 3, slot 32 for 32 to 63, slot 64 for 64 to
    // 127. max() keeps slot 0 from asking for nothing, and the last term stops the batch at the
    // end of the area.
    const uint32_t count = std::min({std::max(slot, 1u), kPopulateMost, kCacheMostBlocks - slot});
    ::madvise(bytes, size_t{count} * kCacheBlockSize, MADV_POPULATE_WRITE);
  }
  return bytes;
}

FileBlockCache::FileBlockCache(int fd, int64_t disk_size)
    : fd_(fd), size_(disk_size), disk_size_(disk_size) {}

int FileBlockCache::write_block(Block& b) {
  const int64_t start = b.number * kCacheBlockSize;
  // The last block goes out only as far as size_: with size_ 16584, block 1 starts at 16384 and
  // 200 bytes are written, so the zeros behind them do not lengthen the file.
  const int64_t length = std::min(kCacheBlockSize, size_ - start);
  if (length > 0) {
    const auto count = static_cast<uint16_t>(length);
    const int32_t written = pwrite_fully(fd_, b.bytes, count, start);
    if (written != count) {
      // A write that stopped part-way leaves no error of its own: the disk is full.
      if (written >= 0) set_dos_error_from_linux(ENOSPC);
      return -1;
    }
    disk_size_ = std::max(disk_size_, start + length);
  }
  b.changed = false;
  return 0;
}

uint32_t FileBlockCache::free_slot() {
  if (!free_.empty()) {
    uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  if (slots_.size() < kCacheMostBlocks) {
    slots_.emplace_back();
    slots_.back().bytes = store_.bytes_of(static_cast<uint32_t>(slots_.size() - 1));
    return static_cast<uint32_t>(slots_.size() - 1);
  }
  // The clock: the hand passes over blocks used since it last came by (clearing their
  // mark) and takes the first one that was not.
  for (;;) {
    // Reached only when all slots exist. If every block is marked, the first round clears the
    // marks and the hand then takes the slot it started from, so the loop ends.
    const uint32_t slot = hand_;
    hand_ = (hand_ + 1) % static_cast<uint32_t>(slots_.size());
    Block& old = slots_[slot];
    if (old.referenced) {
      old.referenced = false;
      continue;
    }
    // Done while number still tells where the bytes belong. On failure the block keeps its place
    // and stays changed; the hand has already moved on, so the next call starts at another slot.
    if (old.changed && write_block(old) != 0) return kNone;
    if (old.number >= 0) slot_of_[static_cast<size_t>(old.number)] = kNone;
    // With -1 here a stale last_ cannot match: in_last_block computes position + 16384, which lies
    // outside the block.
    old.number = -1;
    return slot;
  }
}

// The returned pointer holds only until the next call, which may grow slots_ or give the slot to
// another block.
FileBlockCache::Block* FileBlockCache::block(int64_t number, bool whole_overwrite) {
  if (last_ != kNone && slots_[last_].number == number) return &slots_[last_];
  uint32_t slot = kNone;
  const auto index = static_cast<size_t>(number);
  if (index < slot_of_.size() && slot_of_[index] != kNone) {
    slot = slot_of_[index];
  } else {
    slot = free_slot();
    if (slot == kNone) return nullptr;
    Block& fresh = slots_[slot];
    const int64_t start = number * kCacheBlockSize;
    int32_t loaded = 0;
    if (!whole_overwrite && start < disk_size_) {
      const auto wanted = static_cast<uint16_t>(std::min(kCacheBlockSize, disk_size_ - start));
      loaded = pread_fully(fd_, fresh.bytes, wanted, start);
      if (loaded < 0) {
        free_.push_back(slot);
        return nullptr;
      }
    }
    // Clears what the file did not fill, since a reused slot still holds its former block: a
    // 10-byte file loads 10 bytes and gets 16374 zeros.
    std::memset(fresh.bytes + loaded, 0, static_cast<size_t>(kCacheBlockSize - loaded));
    fresh.number = number;
    fresh.changed = false;
    if (index >= slot_of_.size()) slot_of_.resize(index + 1, kNone);
    slot_of_[index] = slot;
  }
  slots_[slot].referenced = true;
  last_ = slot;
  return &slots_[slot];
}

int32_t FileBlockCache::read_through(void* buffer, uint16_t count, int64_t position) {
  if (position >= size_ || count == 0) return 0;
  const auto total = static_cast<int32_t>(std::min<int64_t>(count, size_ - position));
  auto* out = static_cast<uint8_t*>(buffer);
  for (int32_t done = 0; done < total;) {
    const int64_t at = position + done;
    const int64_t within = at % kCacheBlockSize;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(total - done, kCacheBlockSize - within));
    Block* b = block(at / kCacheBlockSize, false);
    if (b == nullptr) return done > 0 ? done : -1;
    std::memcpy(out + done, b->bytes + within, static_cast<size_t>(piece));
    done += piece;
    if (done == total) read_ahead(b->bytes + within, static_cast<uint16_t>(piece), at);
  }
  return total;
}

int32_t FileBlockCache::write_through(const void* buffer, uint16_t count, int64_t position) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  for (int32_t done = 0; done < count;) {
    const int64_t at = position + done;
    const int64_t within = at % kCacheBlockSize;
    const auto piece = static_cast<int32_t>(std::min<int64_t>(count - done, kCacheBlockSize - within));
    Block* b = block(at / kCacheBlockSize, piece == kCacheBlockSize);
    if (b == nullptr) return done > 0 ? done : -1;
    std::memcpy(b->bytes + within, in + done, static_cast<size_t>(piece));
    b->changed = true;
    done += piece;
    // Raised after each piece, before the next block() call can evict this block: write_block cuts
    // at size_ and would leave the new bytes out.
    size_ = std::max(size_, position + done);
  }
  return count;
}

int FileBlockCache::write_back() {
  std::vector<uint32_t> changed;
  for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].changed) changed.push_back(slot);
  }
  // Once slots are reused their order is not file order: block 1024 may sit in slot 0.
  std::sort(changed.begin(), changed.end(),
            [this](uint32_t a, uint32_t b) { return slots_[a].number < slots_[b].number; });
  int result = 0;
  for (uint32_t slot : changed) {
    if (write_block(slots_[slot]) != 0) result = -1;
  }
  return result;
}

namespace {

// The caches by DOS handle. At an ordinary end of the process (a tool returning from
// main with a file still open) what waits here still reaches the files; a crash or
// _exit skips this, as it skips the close.
struct HandleCaches {
  std::array<std::unique_ptr<FileBlockCache>, kDosHandleCount> by_handle;
  ~HandleCaches() {
    for (auto& cache : by_handle) {
      if (cache) cache->write_back();
    }
  }
};

HandleCaches caches;

bool valid(int16_t handle) {
  return handle >= 0 && handle < kDosHandleCount;
}

}  // namespace

bool cache_attach(int16_t handle, int fd) {
  if (!valid(handle)) return true;
  struct stat info {};
  if (host_files().fstat(fd, &info) != 0) return false;
  // This replaces a cache still in the table without writing it back, so the handle must be
  // detached first.
  caches.by_handle[handle] = std::make_unique<FileBlockCache>(fd, info.st_size);
  return true;
}

FileBlockCache* cache_of(int16_t handle) {
  return valid(handle) ? caches.by_handle[handle].get() : nullptr;
}

int cache_detach(int16_t handle) {
  if (!valid(handle) || !caches.by_handle[handle]) return 0;
  int result = caches.by_handle[handle]->write_back();
  // The cache goes even when the write-back failed; the -1 is then the only sign of the lost
  // bytes.
  caches.by_handle[handle].reset();
  return result;
}

int cache_write_back_all() {
  int result = 0;
  for (auto& cache : caches.by_handle) {
    if (cache && cache->write_back() != 0) result = -1;
  }
  return result;
}

}  // namespace platform
