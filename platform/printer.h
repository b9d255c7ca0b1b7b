// The station's printer devices LPT1 to LPT3, COM1, COM2 and PRN on Linux. Each
// device is set by the environment variable of its name: a path to append to, or
// "|command" to pipe into (the command is the station owner's setting, and running
// it is what the setting is for). PRN, the standard printer, is LPT1 as on DOS: each
// takes the other's setting when only the other is set. Without a variable the
// installation's station printers (printer_settings.h) set it; unset there too, the
// device is the file "<device>.PRN" in the AUSER directory. An exclusive open claims the device: a second
// station finds it busy. Owns the claim of a piped device and the end of its command: a command
// that fails, or ends before it has read every byte, is a printer that failed.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The device's canonical name ("LPT1") when the last component of a DOS path names a
// printer device (any case), else nullptr.
const char* printer_device_of(const char* path);

// Where the device's bytes go: its setting ("|lp -d office", or a path), or the file
// of the AUSER directory that stands for it when it is not set.
std::string printer_destination(const char* device);

struct PrinterChannel {
  int fd = -1;        // where the bytes go: the file, or the command's pipe
  int claim_fd = -1;  // a piped device's claim ("<device>.LCK" in AUSER)
  int child = -1;     // the piping command's process
  bool lost = false;  // a write found the command gone: bytes did not reach it
};

// Opens a device (exclusive: claimed). 0, or -1 with the DOS error set.
int printer_channel_open(const char* device, bool exclusive, PrinterChannel& channel);
// Writes all bytes (a command that ended early fails the write; it never raises a
// signal). The count written, or -1 with the DOS error set.
int32_t printer_channel_write(PrinterChannel& channel, const void* buffer, uint16_t count);
// Closes the device; for a pipe, waits until the command has taken every byte and
// ended, so the output is complete when the release returns. 0; -1 with the DOS
// error set when the printer failed: a write found the command gone, the command
// ended with bytes still unread, or it ended with a status other than 0 (a command
// that cannot be run ends with 127).
int printer_channel_close(PrinterChannel& channel);

}  // namespace platform
