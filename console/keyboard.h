// Keyboard input: read_key with its look-ahead byte, the key definition table of the
// station, translated keys, and the field editor.
#pragma once

#include <cstdint>

namespace console {

// Mode < 0: key check (the waiting key, not consumed; 0 when none). Mode 0: wait for a
// key, no echo. Mode > 0: the same with echo.
int16_t read_key(int16_t mode);
// Empties the look-ahead byte (tests, and a new console).
void key_input_reset();
int16_t edit_field(int16_t row, int16_t column, uint8_t flags, int16_t length, char* buffer);

}  // namespace console
