// What one piece of work asks of the kernel through the DOS file layer: the reads,
// writes, tests for another handle's lock, and locks and unlocks it makes. For tests
// that pin down what a record or index operation reads, writes and locks.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/dos_files.h"

namespace test_support {

struct KernelCalls {
  uint64_t reads = 0;
  uint64_t writes = 0;
  uint64_t lock_tests = 0;
  uint64_t locks = 0;
  bool operator==(const KernelCalls&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const KernelCalls& calls) {
  return out << "{reads " << calls.reads << ", writes " << calls.writes << ", lock tests " << calls.lock_tests
             << ", locks " << calls.locks << "}";
}

template <typename Work>
KernelCalls kernel_calls_of(Work&& work) {
  const platform::DosFileCalls before = platform::dos_file_calls();
  work();
  const platform::DosFileCalls after = platform::dos_file_calls();
  return {after.reads - before.reads, after.writes - before.writes, after.lock_tests - before.lock_tests,
          after.locks - before.locks};
}

}  // namespace test_support
