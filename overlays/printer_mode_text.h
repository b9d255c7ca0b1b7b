// A printer's mode string as the station setup shows it and reads it back. The strings
// are printer commands, mostly control characters (0Fh starts compressed printing);
// sent to the terminal as they are they would act on it. On the screen a control
// character is "^" and its letter ("^O" for 0Fh, "^[" for Escape, "^?" for 7Fh), a byte
// from 80h up is "\x" and two hexadecimal digits, and "^" and "\" themselves are "\^"
// and "\\". Typed, both forms are read ("\x0F" as well as "^O", "^o" as "^O").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace station_setup {

// The visible form of the stored bytes.
std::string visible_mode_text(std::string_view bytes);

// The bytes of a typed text: nullopt when an escape is incomplete or unknown, when it
// stands for the byte 0 (which ends a stored string), or when the bytes would not fit
// `capacity` bytes with their terminator.
std::optional<std::string> mode_text_bytes(std::string_view typed, size_t capacity);

}  // namespace station_setup
