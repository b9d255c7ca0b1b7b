// File names and the path table: data file names from module, company and file
// number, directory prefixes by path code, and the directory test of the start-up.
#pragma once

#include <cstdint>

namespace files {

// 0 and the prefix of the code (at most 79 characters and a zero), -1 if the code is 0
// or beyond the highest record in use, or a file service status.
int16_t path_lookup(int16_t code, char* prefix_out);
// 0 if a file can be created in the directory, -1 if not.
int16_t directory_writable(const char* directory);

}  // namespace files
