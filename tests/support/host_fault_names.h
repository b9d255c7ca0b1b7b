// The names the fault tables of the tests print for the failures they make a host
// call answer with: an error number, or the short write of platform/host_files_fault.h.
#pragma once

#include <cerrno>

#include "platform/host_files_fault.h"

namespace test_support {

inline const char* fault_name(int error) {
  switch (error) {
    case EIO: return "EIO";
    case ENOSPC: return "ENOSPC";
    case EACCES: return "EACCES";
    case platform::kShortWrite: return "short write";
  }
  return "?";
}

// The four failures every fault table runs through.
inline constexpr int kHostFaults[] = {EIO, ENOSPC, EACCES, platform::kShortWrite};

}  // namespace test_support
