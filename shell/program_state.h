// Everything that belongs to one program run and is given back when it ends: the file
// handles, the record locks, the memory arena with the console's window table (whose
// shadows live in it), the open-file table of the record store, and the report
// writer's state. The dispatcher resets it after a program has left (and after every
// destructor on the way has run); test fixtures reset it between tests.
#pragma once

namespace shell {

void reset_program_state();

}  // namespace shell
