// Autopost Payroll (program 13 of the payroll module): the screens of the automatic
// posting run. Its menu offers "Autopost": the selection screen (forms 1 to 11), the
// confirmation, the posting date kept for the next run, and the run itself with form
// 12 naming the employee being posted and the ones skipped.
#pragma once

#include <cstdint>

namespace posting {

// The program's entry in the program table: runs until the operator leaves the menu.
int16_t autopost_entry();

}  // namespace posting
