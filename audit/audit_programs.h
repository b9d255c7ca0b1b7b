// The entries of the audit programs of overlay 02: ZPAY10 "Work Order/Cost Center"
// and ZPAY11 "Workers' Comp./Union". Each leaves through the next-program protocol.
#pragma once

#include <cstdint>

namespace audit {

int16_t zpay10_entry();
int16_t zpay11_entry();

}  // namespace audit
