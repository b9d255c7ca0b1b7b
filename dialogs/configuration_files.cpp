// Names, opening and single-record reads of the AUSER configuration files (see
// configuration_files.h).
#include "dialogs/configuration_files.h"

#include <string>

#include "files/file_names.h"
#include "files/file_service.h"
#include "runtime/text_helpers.h"

namespace dialogs {

namespace {
constexpr int16_t kHighestConsole = 31;
}  // namespace

void user_file_path(const char* file_name, char (&path_out)[kConfigurationPathSize]) {
  // The two parts are joined as they are, so any separator between them has to come from
  // user_directory().
  const std::string path = files::user_directory() + file_name;
  runtime::copy_text_to(path_out, sizeof path_out, path.c_str());
}

int16_t open_user_file(const char* file_name, int16_t mode, int16_t* handle_out) {
  char path[kConfigurationPathSize];
  user_file_path(file_name, path);
  return files::fs_open(path, mode, handle_out);
}

int16_t read_user_record(const char* file_name, int32_t record_number, uint16_t record_length,
                         void* record_out, bool* opened) {
  int16_t handle = -1;
  int16_t status = open_user_file(file_name, 0, &handle);
  // Set before the early return, so the caller can rely on it either way: false means the open
  // failed, true with a non-zero status means the read did.
  if (opened != nullptr) *opened = status == 0;
  if (status != 0) return status;
  status = files::fs_read(record_out, record_number, record_length, handle);
  // Closed whether or not the read worked; the status returned stays that of the read.
  files::fs_close(handle);
  return status;
}

bool console_has_configuration(int16_t console_number) {
  // Both ends are included, so 0 and 31 pass while -1 and 32 do not; a negative number would place
  // the record before the start of the file.
  return console_number >= 0 && console_number <= kHighestConsole;
}

}  // namespace dialogs
