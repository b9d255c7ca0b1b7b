// zpaykit: builds an installation of the payroll module from the kit's sources.
#include "kit/commands.h"
#include "storage/undo_journal.h"

int main(int argc, char** argv) {
  // The kit builds and fills installations before any station runs: it is no station,
  // and keeps no undo journal.
  storage::set_station_journal_wanted(false);
  return kit::run_command(argc, argv);
}
