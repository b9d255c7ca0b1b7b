// The printer of the file service: the claim, release and write of codes 8, 9 and
// 11 by host kind, and the program's printer state (handle, current number, index,
// device name).
#pragma once

#include <cstdint>

namespace files {

struct PrinterState {
  int16_t handle = -1;   // -1 when no printer is claimed
  int16_t current = 0;   // the current printer number
  uint8_t index = 0;     // printer number minus 1
  char device[12] = "";  // "LPT1" ... "COM2"
};

const PrinterState& printer_state();

int16_t printer_claim(int16_t number);
int16_t printer_release();
int16_t printer_write(const void* buffer, uint16_t length);

}  // namespace files
