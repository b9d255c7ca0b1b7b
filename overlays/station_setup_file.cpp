// Reading and writing back the configuration file for the station setup (see
// station_setup_file.h).
#include "overlays/station_setup_file.h"

#include <algorithm>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/screen_frame.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/file_service_status.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"
#include "runtime/status.h"

namespace station_setup {
namespace {

namespace config = dialogs::configuration_file;
// Moves UTCONFIG.DAT between the disk and a byte image in memory. Reading and writing both start
// by claiming the file and loading it whole through read_all, and both close the handle once the
// claim has succeeded. Writing patches a freshly read image, not the one the caller saw earlier,
// so records other stations changed meanwhile survive. Nothing is kept here between calls: the
// caller holds the image and the list of changed records.
constexpr uint16_t kRecordSize = config::kRecordSize;
constexpr int16_t kExclusive = 1;
constexpr int kRetryPauseMs = 50;

// The file's bytes from the open handle: whole records while they last, then the bytes
// of a record cut short, one by one.
int16_t read_all(int16_t handle, std::vector<uint8_t>& bytes) {
  bytes.clear();
  ConfigurationRecord record{};
  int32_t number = 0;
  while (files::fs_read(record.data(), number, kRecordSize, handle) == 0) {
    bytes.insert(bytes.end(), record.begin(), record.end());
    ++number;
  }
  // A failed read of a whole record ends the loop above, so the position is set again to the end
  // of the last whole record. With three whole records and 5 bytes more, that is three record
  // sizes, and the loop below adds the 5 bytes.
  int16_t status = files::fs_seek(handle, static_cast<int32_t>(bytes.size()));
  if (status != 0) return status;
  uint8_t byte = 0;
  while (files::fs_read(&byte, -1, 1, handle) == 0) bytes.push_back(byte);
  return 0;
}

// Told once while the setup waits for another station: on the message line once the
// screen is up, as stream text before.
void tell_waiting() {
  const char* text = "UTCONFIG.DAT is in use by another station. Waiting (Q to quit)...";
  if (runtime::console_open_flag() != 0) {
    console::clear_line(dialogs::kMessageRow);
    console::print_at(dialogs::kMessageRow, 0, 1, "%s", {text});
  } else {
    console::print_text("\n%s", {text});
  }
}

}  // namespace

ConfigurationRecord ConfigurationImage::record(int32_t number) const {
  ConfigurationRecord out{};
  const size_t start = static_cast<size_t>(number) * kRecordSize;
  // The test against the size also keeps the subtraction below from wrapping round. For record 3
  // of a file with three whole records and 5 bytes, 5 bytes are copied and the rest stay zero.
  if (number >= 0 && start < bytes.size()) {
    std::memcpy(out.data(), bytes.data() + start, std::min<size_t>(kRecordSize, bytes.size() - start));
  }
  return out;
}

void ConfigurationImage::put(int32_t number, const ConfigurationRecord& record) {
  const size_t start = static_cast<size_t>(number) * kRecordSize;
  // Grows to the end of the record, not just to its start, so the copy always fits. The number
  // must not be negative, as nothing here checks it.
  if (bytes.size() < start + kRecordSize) bytes.resize(start + kRecordSize, 0);
  std::memcpy(bytes.data() + start, record.data(), kRecordSize);
}

std::string configuration_path() {
  return files::user_directory() + config::kName;
}

int16_t claim_configuration(int16_t* handle_out) {
  for (bool told = false;;) {
    std::string name = configuration_path();
    const int16_t status = files::fs_open(name.data(), kExclusive, handle_out);
    // Only a denied open is tried again. On 0 the caller owns the handle and must close it; on
    // another status there is nothing to close.
    if (status != runtime::status::kAccessDenied) return status;
    if (!told) {
      tell_waiting();
      told = true;
    }
    // The key is read only when one is waiting, so the loop goes on trying by itself. Keys other
    // than Q are taken and dropped.
    if (console::key_waiting()) {
      const int16_t key = console::read_whole_key();
      if (key == 'Q' || key == 'q') runtime::fatal_exit(0);
    }
    platform::dos().sleep_ms(kRetryPauseMs);
  }
}

int16_t read_configuration(ConfigurationImage& image) {
  int16_t handle = -1;
  int16_t status = claim_configuration(&handle);
  if (status != 0) return status;
  status = read_all(handle, image.bytes);
  files::fs_close(handle);
  return status;
}

int16_t write_configuration(const std::vector<ChangedRecord>& records) {
  int16_t handle = -1;
  int16_t status = claim_configuration(&handle);
  if (status != 0) return status;
  ConfigurationImage image;
  status = read_all(handle, image.bytes);
  // A failed read must not reach the replacement, or an incomplete image would take the place of
  // the whole file.
  if (status == 0) {
    for (const ChangedRecord& changed : records) image.put(changed.number, changed.bytes);
    const std::string path = configuration_path();
    if (platform::dos_replace_file(path.c_str(), image.bytes.data(), image.bytes.size()) != 0) {
      status = files::failure_status(files::FS_WRITE);
    }
  }
  // Closed only after the replacement, so reading, patching and replacing happen under one claim.
  files::fs_close(handle);
  return status;
}

}  // namespace station_setup
