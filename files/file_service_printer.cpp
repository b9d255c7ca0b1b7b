// The printer claim, release and write of the file service (see
// file_service_printer.h). On Linux every host's printer is a device of the platform
// (LPT1-LPT3, COM1, COM2): the hosts' own printer services (capture, selection,
// attachment) are stood in for by the plain claim of the device, opened exclusively,
// each host keeping its own numbers and results.
#include "files/file_service_printer.h"

#include <cstdio>

#include "files/file_service_status.h"
#include "platform/dos_files.h"
#include "runtime/system_record.h"

namespace files {
namespace {

using namespace fs_status;

PrinterState state;

// Printers 1 to 3 are LPT1 to LPT3, printers 4 and 5 the devices COM1 and COM2; a
// number 0 means 1. A device another station holds gives `busy_status`.
int16_t claim_device(int16_t number, int16_t busy_status) {
  if (number == 0) number = 1;
  if (number > 3) {
    std::snprintf(state.device, sizeof state.device, "COM%d", number - 3);
  } else {
    std::snprintf(state.device, sizeof state.device, "LPT%d", number);
  }
  state.index = static_cast<uint8_t>(number - 1);
  int16_t handle = platform::dos_open(state.device, platform::DosShare::DenyAll);
  if (handle < 0) {
    return platform::dos_error_code() == platform::doserr::kSharingViolation ? busy_status : kInvalidDevice;
  }
  state.handle = handle;
  return kOk;
}

}  // namespace

const PrinterState& printer_state() {
  return state;
}

int16_t printer_claim(int16_t number) {
  state.current = 0;
  if (number < 0 || number > runtime::system_record().highest_printer) return kInvalidDevice;
  if (state.handle != -1) printer_release();
  state.current = number;
  switch (runtime::system_record().os_kind) {
    case 5:
    case 9:
    case 19:
      return claim_device(number, kInvalidDevice);
    case 6:
      // The NetWare server's standard printer for a number of 0 or below.
      if (number <= 0) {
        state.handle = platform::kPrinterHandle;
        state.index = static_cast<uint8_t>(number - 1);
        return kOk;
      }
      if (number > 3) return kInvalidDevice;
      return claim_device(number, kInvalidDevice);
    case 7:
      return claim_device(number, kInvalidDevice);
    case 23:
      // Concurrent DOS: a list device attached to another station.
      return claim_device(number, kPrinterAttached);
    default:
      return kInvalidDevice;
  }
}

int16_t printer_release() {
  if (state.handle == -1) return kOk;
  // The standard printer handle stays with the process. A printer that did not take
  // every byte it was sent (its command failed or ended early) is a short write.
  int16_t status = kOk;
  if (state.handle != platform::kPrinterHandle && platform::dos_close(state.handle) != 0)
    status = kShortTransfer;
  state.handle = -1;
  return status;
}

int16_t printer_write(const void* buffer, uint16_t length) {
  if (state.handle == -1) {
    if (printer_claim(0) != kOk) return kPrinterWriteUnclaimed;
    const int16_t status = printer_write(buffer, length);
    const int16_t released = printer_release();
    return status != kOk ? status : released;
  }
  int32_t written = platform::dos_write(state.handle, buffer, length);
  // A printer that took fewer bytes than it was sent is a short write, not success.
  return written == length ? kOk : kShortTransfer;
}

}  // namespace files
