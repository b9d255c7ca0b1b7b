// The commands of zpaykit: install, company, station, env, demo and import, each with
// --help.
#pragma once

namespace kit {

// Runs the command line; the exit status (0 done, 1 failed, 2 wrong usage).
int run_command(int argc, char** argv);

}  // namespace kit
