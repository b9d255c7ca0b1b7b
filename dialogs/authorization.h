// The operator's authorization for a program or a protected function of a company: the
// number of the entry in record 2 of the company file, and the masked prompt on row 22
// that asks for it (the typed characters are never shown).
#pragma once

#include <cstdint>

#include "runtime/status.h"

namespace dialogs {

// Results besides 0 (allowed) and the file service's statuses.
using runtime::status::kAuthorizationRefused;
constexpr int16_t kCompanyFileMissing = 66;
// The longest authorization text the prompt takes.
constexpr int kAuthorizationLength = 5;

// Entry 0 to 99: program number; 100 to 104: "Clear", "Purge", "Delete", "Reprint",
// "System Manager". 0 when allowed (or no authorization is needed), 22 when refused,
// 66 when the company file does not exist, another file status otherwise.
int16_t check_authorization(const char* module_code, const char* company_code, int16_t entry);

// The check for the running program (module, company and program number of the program
// context), as program initialisation asks it. Anything but 0 refuses: a company file
// that cannot be read never lets a program pass unchecked.
int16_t check_program_authorization();

}  // namespace dialogs
