// The vocabulary of typed values shared by the data dictionary, the screen formats,
// the print layouts and the value routines: data type letters, the decimals byte of a
// numeric field, the rounding modes, and the statuses the value routines return.
#pragma once

#include <cstdint>

#include "runtime/status.h"

namespace values {

// Data type letters.
constexpr char kTypeText = 'T';
constexpr char kTypeCharacters = 'C';
constexpr char kTypeInteger = 'I';    // signed 16-bit
constexpr char kTypeLong = 'L';       // signed 32-bit
constexpr char kTypeByte = 'Y';       // 0 to 255
constexpr char kTypeDayNumber = 'J';  // signed 32-bit day number
constexpr char kTypeAmount = 'F';     // stored as a 32-bit integer times 10000
constexpr char kTypeDouble = 'D';

// Decimals byte of a numeric field: bit 7 set means the field has no sign position;
// the low 4 bits are the number of decimals.
constexpr uint8_t kNoSignPosition = 0x80;
constexpr uint8_t kDecimalsMask = 0x0F;
constexpr int decimals_of(uint8_t decimals_byte) {
  return decimals_byte & kDecimalsMask;
}
constexpr bool has_sign_position(uint8_t decimals_byte) {
  return (decimals_byte & kNoSignPosition) == 0;
}

// Rounding modes; any other letter truncates.
constexpr char kRoundHalfUp = 'N';
constexpr char kRoundUp = 'U';
constexpr char kTruncate = 'T';

// Statuses.
constexpr int16_t kNotANumber = 21;
using runtime::status::kInvalidEntry;

}  // namespace values
