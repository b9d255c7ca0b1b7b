// What the tools that work on an installation (zpaycheck, zpayexport, zpaykit import)
// require of the environment before they open a file: AUSER set, TERMNO a console,
// and each directory the environment names an existing one that fits the system's
// paths and in which a file can be created, as every program's start-up requires.
#pragma once

#include <string>

namespace kit {

// One line naming what of the installation cannot be used, or "" when it can. `tool`
// names the probe file it creates and removes.
std::string installation_problem(const std::string& tool);

}  // namespace kit
