// The station's frame characters (see screen_frame.h): the vertical and horizontal
// line of boxes, rules and forms, and the fill character of empty field positions.
#include "dialogs/screen_frame.h"
#include "console/station_record.h"

namespace dialogs {

char frame_vertical_line() {
  return static_cast<char>(console::station_byte(console::station::kVerticalLine));
}
char frame_horizontal_line() {
  return static_cast<char>(console::station_byte(console::station::kHorizontalLine));
}
char field_fill_character() {
  return static_cast<char>(console::station_byte(console::station::kFieldFill));
}

}  // namespace dialogs
