// The work directory of a module and company, where the sort's job and temporary files
// and the audits' station work files lie: the path code of the last record of the
// module's data dictionary (its byte 28; the dictionary's last entry names the work
// directory), looked up in the path table. Path code 0 means no directory. Also the
// names of the sort's files in it. Nothing is shown here: each caller reports a
// failure at its own location with its own text.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_names.h"

namespace sort {

enum class WorkDirectoryStep : uint8_t { Found, Dictionary, PathTable };

struct WorkDirectory {
  std::string prefix;  // with its trailing separator; empty for no directory
  int16_t status = 0;  // of the step that failed
  WorkDirectoryStep failed = WorkDirectoryStep::Found;
};

// The status when the dictionary names a path code the path table does not have.
constexpr int16_t kUnknownPathCode = 3;

// Opens the dictionary and the path table shared; with `wait_while_in_use`, an open
// that finds the file held exclusively elsewhere (status 7) is tried again after a
// pause for as long as it is.
WorkDirectory find_work_directory(const char* module_code, const char* company_code, bool wait_while_in_use);

// "%s%4s%2sFR.DAT" and "UTPATHTB.DAT" without a directory, as messages name them.
std::string dictionary_short_name(const char* module_code, const char* company_code);

// "WORK%02d.DAT" and "SORT%1d%02d.DAT" (digit 0 run file, 1 merge file, 2 record file)
// of a console, without a directory.
std::string job_file_name(int16_t console);
std::string temp_file_name(int digit, int16_t console);

}  // namespace sort
