// The station's frame characters (see screen_frame.h): the vertical and horizontal
// line of boxes, rules and forms, and the fill character of empty field positions.
#include "dialogs/screen_frame.h"
#include "dialogs/station_record.h"

namespace dialogs {

char frame_vertical_line() { return static_cast<char>(station_byte(station::kVerticalLine)); }
char frame_horizontal_line() { return static_cast<char>(station_byte(station::kHorizontalLine)); }
char field_fill_character() { return static_cast<char>(station_byte(station::kFieldFill)); }

}  // namespace dialogs
