// The translated key codes the messages and prompts react to (the key definition
// table of the station gives them); plain control codes keep their values.
#pragma once

#include <cstdint>

namespace dialogs::keys {

constexpr int16_t kHelp = -1;  // function key 1
constexpr int16_t kCursorUp = -11;
constexpr int16_t kCursorDown = -12;
constexpr int16_t kControlZ = 26;  // the exit line

}  // namespace dialogs::keys
