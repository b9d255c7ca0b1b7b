// The memory arena (see arena.h). Block headers live inside the arena's bytes: a
// 32-bit "next" offset and a 16-bit in-use word (0 free, 1 allocated, -1 the end
// block), so the list can be walked exactly as it lies in memory.
#include "runtime/arena.h"

#include <cstdio>
#include <cstring>

#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"

namespace runtime {
namespace {

constexpr uint32_t kEndHeader = kArenaSize;  // the end block header follows the area
constexpr int16_t kFree = 0;
constexpr int16_t kInUse = 1;
constexpr int16_t kEndBlock = -1;

alignas(8) uint8_t arena_bytes[kArenaSize + kBlockHeaderSize];
// The arena head: null until the first allocation after a reset.
FarPtr arena_head = kNullFar;
bool arena_started = false;

uint32_t header_next(uint32_t header) {
  uint32_t next;
  std::memcpy(&next, arena_bytes + header, sizeof next);
  return next;
}
int16_t header_in_use(uint32_t header) {
  int16_t in_use;
  std::memcpy(&in_use, arena_bytes + header + 4, sizeof in_use);
  return in_use;
}
void header_set(uint32_t header, uint32_t next, int16_t in_use) {
  std::memcpy(arena_bytes + header, &next, sizeof next);
  std::memcpy(arena_bytes + header + 4, &in_use, sizeof in_use);
}

void start_arena() {
  header_set(0, kEndHeader, kFree);
  header_set(kEndHeader, 0, kEndBlock);
  arena_head = 0;
  arena_started = true;
}

// Free neighbours are joined: a free block absorbs a free successor.
void merge_free_blocks() {
  uint32_t header = arena_head;
  while (header_in_use(header) != kEndBlock) {
    uint32_t next = header_next(header);
    if (header_in_use(header) == kFree && header_in_use(next) == kFree) {
      header_set(header, header_next(next), kFree);
    } else {
      header = next;
    }
  }
}

FarPtr first_fit(uint32_t raised) {
  for (uint32_t header = arena_head; header_in_use(header) != kEndBlock; header = header_next(header)) {
    if (header_in_use(header) != kFree) continue;
    uint32_t next = header_next(header);
    int64_t room = static_cast<int64_t>(next) - header - 2 * kBlockHeaderSize;
    if (room > static_cast<int64_t>(raised)) {
      uint32_t split = header + kBlockHeaderSize + raised;
      header_set(split, next, kFree);
      header_set(header, split, kInUse);
      return header + kBlockHeaderSize;
    }
  }
  return kNullFar;
}

// A far pointer names a block when it is a data offset inside the area.
bool plausible_block(FarPtr block) {
  return block >= kBlockHeaderSize && block <= kArenaSize;
}

}  // namespace

FarPtr arena_alloc(uint16_t size) {
  if (!arena_started) start_arena();
  uint32_t raised = (static_cast<uint32_t>(size) + 5) / 6 * 6;
  FarPtr block = first_fit(raised);
  if (block != kNullFar) return block;
  merge_free_blocks();
  return first_fit(raised);
}

void arena_free(FarPtr block) {
  uint32_t header = block - kBlockHeaderSize;
  if (!arena_started || !plausible_block(block) || header_in_use(header) != kInUse) {
    char text[32];
    std::snprintf(text, sizeof text, "\nAllocation Error. %04x\n", static_cast<unsigned>(block & 0xFFFF));
    ExitReport report;
    report.text = text;
    fatal_exit_with(report);
  }
  header_set(header, header_next(header), kFree);
  merge_free_blocks();
}

uint16_t arena_block_size(FarPtr block) {
  if (!arena_started || !plausible_block(block)) return 0;
  uint32_t header = block - kBlockHeaderSize;
  if (header_in_use(header) != kInUse) return 0;
  return static_cast<uint16_t>(header_next(header) - block);
}

uint32_t arena_bytes_in_use() {
  if (!arena_started) return 0;
  uint32_t bytes = 0;
  for (uint32_t header = arena_head; header_in_use(header) != kEndBlock; header = header_next(header))
    if (header_in_use(header) == kInUse) bytes += header_next(header) - header;
  return bytes;
}

void arena_reset() {
  arena_started = false;
  arena_head = kNullFar;
}

uint8_t* arena_data(FarPtr block) {
  if (block == kNullFar || block > kArenaSize) return nullptr;
  return arena_bytes + block;
}

FarPtr arena_offset_of(const void* address) {
  const uint8_t* byte = static_cast<const uint8_t*>(address);
  if (byte <= arena_bytes || byte > arena_bytes + kArenaSize) return kNullFar;
  return static_cast<FarPtr>(byte - arena_bytes);
}

void out_of_memory(MessageLocation location, uint16_t size_needed) {
  const ProgramContext& context = program_context();
  // Built in the shared file-name buffer, as the system does; the size shows as the
  // 16-bit number the message has always shown.
  char* text = file_name_buffer();
  std::snprintf(text, kFileNameBufferSize, "\a%4s%02d:%5s:%d/26R Out Of Memory. Size Needed - %d",
                context.module_code, static_cast<unsigned>(context.program_number), context.version,
                static_cast<int>(location.number), static_cast<int>(static_cast<int16_t>(size_needed)));
  char stream_text[kFileNameBufferSize + 2];
  std::snprintf(stream_text, sizeof stream_text, "\n%s\n", text);
  ExitReport report;
  report.text = stream_text;
  report.message_line_text = text;
  fatal_exit_with(report);
}

}  // namespace runtime
