// Fuzz target: the application table "UTAPPLTB.DAT" (the company of each console in
// each module) at a program's start and in the look-up of a program's directory, see
// program_start_fuzz.h.
#include "program_start_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installation_fuzz::Installation& install = installation_fuzz::installation();
  installation_fuzz::start_program_with_file(install.user + "UTAPPLTB.DAT", data, size);
  return 0;
}
