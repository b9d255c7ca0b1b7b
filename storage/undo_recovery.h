// The recovery of the undo journals of stations that died in the middle of a change:
// any program that opens a company's files first rolls back every journal in the work
// directory that holds entries and whose lock no live station holds, under the locks
// the change took, and says what it did in one line. The station that rolls a journal
// back holds that journal's lock meanwhile, so two stations never roll back the same
// one. A running station looks again before it takes the locks of a change: a lock
// test of each journal it knows that holds entries, and a look for new journals when a
// name in the work directory was made or removed since its last look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace storage {

// Receives the one line a rollback says. The default shows it as message 251.
using RecoveryReporter = void (*)(const std::string& line);
void set_recovery_reporter(RecoveryReporter reporter);

// Tells the operator, as message 252, that this station runs without its undo journal.
void say_no_station_journal();

// What a look into one console's journal found.
struct JournalFinding {
  int16_t console = 0;
  std::string name;      // the file's name in the work directory
  bool pending = false;  // it holds a change to roll back
  bool live = false;     // a running station holds it
  bool foreign = false;  // not a journal of this layout
};

// Every console's journal in the work directory `work_prefix` of the module, as found,
// without changing anything.
std::vector<JournalFinding> find_journals(const std::string& work_prefix, const char* module_code);

// Rolls back every pending journal of a dead station in the work directory (a tool
// that is no station of its own). The number rolled back, or minus the status of the
// first that could not be.
int roll_back_journals_in(const std::string& work_prefix, const char* module_code);

// Rolls back what dead stations left, for the station's own work directory: every
// console's journal with `thorough` (start-up), else the cheap look before a change's
// locks. Nothing while a change is under way, or when the station has no journal.
void roll_back_dead_station_journals(bool thorough);

}  // namespace storage
