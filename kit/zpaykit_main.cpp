// zpaykit: builds an installation of the payroll module from the kit's sources.
#include "kit/commands.h"

int main(int argc, char** argv) { return kit::run_command(argc, argv); }
