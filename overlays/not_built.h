// The entry of a program whose code is not built yet: one line saying so, a key, and
// back to the module's menu.
#pragma once

#include <cstdint>

namespace overlays {

[[noreturn]] int16_t program_not_built(const char* program_name, uint8_t program_number, const char* title);

}  // namespace overlays
