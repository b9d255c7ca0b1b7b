// The station setup of the utility module (UTIL02, a stand-in of the suite's own). The
// operator chooses this console's terminal preset, names the station, chooses the
// field-fill character and the date of the day on a first screen, and the names and
// compressed-print strings of printers 0 to 5 on a second. RTN goes on, Up goes back a
// field (from the first printer field to the first screen), F1 helps on every field,
// Escape leaves without writing anything. The last field writes this console's
// station record and the printer records that changed into "UTCONFIG.DAT", which is
// held exclusively only for the reading at the start and the writing at the end; a
// failure to write is shown with the file's name and status and leaves the file as it
// was, and the operator can try again or leave.
#pragma once

#include <cstdint>

namespace station_setup {

// UTIL02.
int16_t station_setup_program();
// UTIL00, the utility module's menu: this installation has none, so the main menu
// stands for it (the exit line's "Module menu" from the setup goes there).
int16_t utility_menu_program();

}  // namespace station_setup
