// The memory arena: one fixed area of 64506 bytes with 6-byte block headers, first
// fit, reset whenever a program leaves. Everything a program allocates lives here.
// A "far pointer" into the arena is a 32-bit offset; 0 is null.
#pragma once

#include <cstdint>

#include "runtime/message_location.h"

namespace runtime {

using FarPtr = uint32_t;
constexpr FarPtr kNullFar = 0;
constexpr uint32_t kArenaSize = 64506;
constexpr uint32_t kBlockHeaderSize = 6;

// The block's data, or kNullFar when no free block is large enough even after merging.
FarPtr arena_alloc(uint16_t size);
// Marks the block free and merges free neighbours; releasing a free block is fatal.
void arena_free(FarPtr block);
// Usable size of an allocated block, 0 for a free one.
uint16_t arena_block_size(FarPtr block);
// The bytes of the blocks in use, headers included: what a step leaves behind shows as
// a difference of two counts.
uint32_t arena_bytes_in_use();
// Forgets all blocks (the console's window table, whose shadows live here, is cleared
// with it when a program's state is reset).
void arena_reset();

// The address of a far pointer's bytes (nullptr for kNullFar) and back.
uint8_t* arena_data(FarPtr block);
FarPtr arena_offset_of(const void* address);

// Reports "Out Of Memory" with the location number and size (on the message line when
// the console is open), and ends the process.
[[noreturn]] void out_of_memory(MessageLocation location, uint16_t size_needed);

}  // namespace runtime
