// Taking the station's terminal definition into the console once the station record
// is loaded: the cell writer and the direct-mode attributes for a PC screen, or the
// terminal stream for video mode 0.
#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/screen_output.h"
#include "console/station_record.h"
#include "platform/console_io.h"

namespace console {

void apply_terminal_definition() {
  namespace station = console::station;
  if (console::station_byte(station::kVideoMode) == kVideoModeStream) {
    platform::console_io().set_pc_screen(false);
    return;
  }
  select_cell_writer();
  ConsoleState& state = console_state();
  state.base_attribute = console::station_byte(station::kAttributeNormal);
  for (int bit = 0; bit < station::kAttributeFlagCount; ++bit) {
    state.flag_attributes[bit] = console::station_byte(station::attribute_sequence(bit));
  }
  state.cursor_row = 0;
  state.cursor_column = 0;
  state.attribute_word = static_cast<uint16_t>(state.base_attribute << 8);
  platform::console_io().set_pc_screen(true);
}

}  // namespace console
