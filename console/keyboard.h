// Keyboard input: read_key with its look-ahead byte, the key definition table of the
// station with translated keys, and the field editor.
#pragma once

#include <cstdint>

#include "runtime/status.h"

namespace console {

// Logical key codes of the key definition table.
constexpr int16_t kKeyF1 = -1;  // help
constexpr int16_t kKeyF2 = -2;
constexpr int16_t kKeyF3 = -3;
constexpr int16_t kKeyF4 = -4;
constexpr int16_t kKeyF5 = -5;
constexpr int16_t kKeyF6 = -6;  // look-up
constexpr int16_t kKeyF7 = -7;  // clear to end of field
constexpr int16_t kKeyF8 = -8;  // restore field
constexpr int16_t kKeyF9 = -9;  // insert/change
constexpr int16_t kKeyUp = -11;
constexpr int16_t kKeyDown = -12;
constexpr int16_t kKeyLeft = -13;
constexpr int16_t kKeyRight = -14;
constexpr int16_t kKeyBackspace = -15;
constexpr int16_t kKeyDelete = -16;
constexpr int16_t kKeyEscape = -17;
// The PC's editing keys where the station defines no sequence of its own for their
// extended pair (0 and the scan code): the station record has no place for them.
constexpr int16_t kKeyHome = -18;
constexpr int16_t kKeyEnd = -19;
constexpr int16_t kKeyPageUp = -20;
constexpr int16_t kKeyPageDown = -21;
constexpr int16_t kKeyInsert = -22;
// Plain codes the field editor treats specially.
constexpr int16_t kKeyCalculator = 3;  // control-c
constexpr int16_t kKeyTab = 9;
constexpr int16_t kKeyReturn = 13;
constexpr int16_t kKeyExitLine = 26;  // control-z

// Results of edit_field besides 0 and the function keys.
using runtime::status::kBack;             // cursor up, or tab at the first position
constexpr int16_t kFieldUnchanged = -45;  // cursor down with the text unchanged

// Mode < 0: key check (the waiting key, not consumed; 0 when none). Mode 0: wait for a
// key, no echo. Mode > 0: the same with echo.
int16_t read_key(int16_t mode);
// One whole key, without echo: an extended PC key (0 and its scan code) is read as one
// key and returned as 0, so that its scan code is never taken for a typed character.
int16_t read_whole_key();
// True when a key is waiting, an extended one included (whose key check reads 0).
bool key_waiting();
// Reads and forgets every key waiting.
void discard_waiting_keys();
// Empties the look-ahead byte (tests, and a new console).
void key_input_reset();

// One key through the station's key definitions: a defined sequence gives its logical
// code, an extended PC key the station does not define gives its editing key's code
// (Home, End, PgUp, PgDn, Insert) or 0, anything else comes back key by key as read.
int16_t translated_key();
// Forgets a replay in progress (tests).
void key_translation_reset();

// Row < 0: cut the text at the cursor on return (row |row|). Column + 80: function key
// 6 (look-up) enabled. Flags bit 6 (40h): upper-case field. Length > 0: field of that
// length starting with the buffer's text; < 0: a field of -length starting empty; 0:
// read one translated key and return it. Returns 0, kFieldUnchanged, kBack,
// kKeyF1, kKeyF6, or with length 0 the key. Escape leaves the field as tab at its first
// position does (kBack, nothing copied) unless escape_goes_back() is 0 (field_hooks.h).
// Home and End move to the field's first position and past its text, Insert toggles
// insert mode as function key 9 does.
int16_t edit_field(int16_t row, int16_t column, uint8_t flags, int16_t length, char* buffer);

}  // namespace console
