// Fuzz target: the station and printer configuration "UTCONFIG.DAT" (this console's
// station record: its terminal definition, key sequences, frame characters, video mode
// and date of the day) at a program's start, see program_start_fuzz.h.
#include "program_start_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  installation_fuzz::start_program_with_file(install.user + "UTCONFIG.DAT", data, size);
  return 0;
}
