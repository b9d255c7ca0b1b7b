// Fuzz target: the company file "ZPAY01DS.DAT" (company header, the programs' path
// numbers, the authorization numbers) at a program's start, in the screen header, the
// authorization prompts and the look-up of a program's directory, see
// program_start_fuzz.h.
#include "program_start_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  installation_fuzz::start_program_with_file(install.user + "ZPAY01DS.DAT", data, size);
  return 0;
}
