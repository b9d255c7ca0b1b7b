// Connects the station configuration, the application table, the company file and the
// authorization to the program shell, which calls them through its table of framework
// steps at the executable start and in every program initialisation.
#pragma once

namespace dialogs {

// Sets the shell's steps: load the station record, store the date of the
// day, look up the company code, check the program's authorization, load the company
// header of the program context's module and company.
void install_configuration_hooks();

}  // namespace dialogs
