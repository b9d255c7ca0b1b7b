// The location number of a message: the number by which a message names the place of
// the program that raised it ("ZPAY10:02.00:58/31R-..."). A type of its own, so that a
// call that swaps the location and the message code does not compile; the code is the
// status shown, an int16_t.
#pragma once

#include <cstdint>

namespace runtime {

struct MessageLocation {
  constexpr explicit MessageLocation(int16_t location_number) : number(location_number) {}
  int16_t number;
};

}  // namespace runtime
