// The installation's configuration files in the AUSER directory (station and printer
// configuration, application table, company files): their names behind the AUSER
// prefix, opening them through the file service, and reading one fixed-length record
// of such a file in one go. Every record k of these files starts at k times the record
// length.
#pragma once

#include <cstdint>

namespace dialogs {

// The longest path the framework builds (the shared file-name buffer's size).
constexpr int kConfigurationPathSize = 80;

// "%s%s" of the AUSER directory (empty when unset) and `file_name`, cut to the buffer.
void user_file_path(const char* file_name, char (&path_out)[kConfigurationPathSize]);

// Opens `file_name` of the AUSER directory: mode 0 shared, non-zero exclusive.
// Returns the file service's status; the handle is -1 on failure.
int16_t open_user_file(const char* file_name, int16_t mode, int16_t* handle_out);

// Opens the file shared, reads record `record_number` of `record_length` bytes into
// `record_out` and closes it again. Returns the status of the open or of the read;
// `opened`, when given, tells which of the two it is.
int16_t read_user_record(const char* file_name, int32_t record_number, uint16_t record_length,
                         void* record_out, bool* opened = nullptr);

// Whether a console number selects a record of the configuration files: the
// configuration is laid out for consoles 0 to 31.
bool console_has_configuration(int16_t console_number);

}  // namespace dialogs
