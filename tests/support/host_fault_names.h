// The names fault tables print for the errors a test makes a host call fail with.
#pragma once

#include <cerrno>

#include "platform/host_files_fault.h"

namespace test_support {

inline const char* host_fault_name(int error) {
  switch (error) {
    case EIO:
      return "EIO";
    case ENOSPC:
      return "ENOSPC";
    case EACCES:
      return "EACCES";
    case platform::kShortWrite:
      return "short write";
  }
  return "?";
}

// The four failures every fault table runs through.
inline constexpr int kHostFaults[] = {EIO, ENOSPC, EACCES, platform::kShortWrite};

}  // namespace test_support
