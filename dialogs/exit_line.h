// The exit line that the operator calls from any field with control-Z: abort (back to
// the field), quit the system, or go to the product (main) menu or the module menu.
#pragma once

#include <cstdint>

namespace dialogs {

enum ExitLineMode : int16_t {
  kExitLineStream = 0,  // as stream text, where the cursor is
  kExitLineRow23 = 1,   // on the message row
};

// Returns only for "A"; the other answers leave the program or end the process.
int16_t exit_line(int16_t mode);

}  // namespace dialogs
