// The system record: constant data of the process with a few fields set at start-up
// (framework version, operating system kind, release number, open-file limit,
// highest printer number).
#pragma once

#include <cstdint>

namespace runtime {

struct SystemRecord {
  char framework_version[6] = "02.09";
  int16_t os_kind = 5;
  int16_t release_number = 2;
  int16_t initialised = 0;
  int16_t open_file_limit = 20;
  int16_t highest_printer = 31;
};

SystemRecord& system_record();

}  // namespace runtime
