// The sort program SORT00: runs every job of its station's job file in one memory
// block from the arena (20480 bytes, 12288 on host kind 7), removes the job file and
// its three temporary files, and goes to the next program the jobs name. It runs
// under its caller's context (module and company code); started on its own in a new
// process, it takes `own_module` and this console's company of that module, as a
// program's start would. A failure shows its line and ends the process, as does a
// run without a next program.
#pragma once

#include <cstdint>

namespace sort {

constexpr const char* kSortVersion = "02.01";

[[noreturn]] int16_t sort_program(const char* own_module);

// Tests only: the block size instead of the host's (0 restores it), so that a small
// file takes many runs and merge levels.
void set_sort_block_size_for_tests(uint16_t size);
// Tests only: the least time between two status lines (0 shows every line; -1 restores
// the 40 ms).
void set_status_interval_for_tests(int milliseconds);

}  // namespace sort
