// The memory arena: one fixed area of 64506 bytes with 6-byte block headers, first
// fit, reset whenever a program leaves. Everything a program allocates lives here.
// A "far pointer" into the arena is a 32-bit offset; 0 is null.
#pragma once

#include <cstdint>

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
// Forgets all blocks and clears the window table and the current window number.
void arena_reset();

// The address of a far pointer's bytes (nullptr for kNullFar) and back.
uint8_t* arena_data(FarPtr block);
FarPtr arena_offset_of(const void* address);

// Reports "Out Of Memory" with the location number and size, and ends the process.
[[noreturn]] void out_of_memory(int16_t location, uint16_t size_needed);

}  // namespace runtime
