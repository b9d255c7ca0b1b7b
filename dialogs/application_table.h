// The application table "UTAPPLTB.DAT": which company each console works with in each
// application module. Records of 128 bytes; record 0 starts with the record-file header
// whose fourth number is the last record; records 1 to last each hold a module code and
// the company code of every console.
//
// A module record:
//
//   Offset  Size  Field
//   0       5     module code
//   5       96    company code of consoles 0 to 31, 3 bytes each
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/message_location.h"
#include "runtime/status.h"

namespace dialogs {

namespace application_table {
constexpr const char* kName = "UTAPPLTB.DAT";
constexpr uint16_t kRecordSize = 128;
constexpr size_t kModuleCode = 0;  // 5 bytes, zero-terminated
constexpr size_t kModuleCodeSize = 5;
constexpr size_t kCompanyCodes = 5;  // 3 bytes per console: 2 characters and a zero
constexpr size_t kCompanyCodeSize = 3;
constexpr size_t company_code_offset(int16_t console_number) {
  return kCompanyCodes + kCompanyCodeSize * static_cast<size_t>(console_number);
}
static_assert(company_code_offset(31) + kCompanyCodeSize <= kRecordSize);
}  // namespace application_table

// Message location and status of the company-code look-up.
constexpr runtime::MessageLocation kApplicationTableLocation{91};
using runtime::status::kModuleNotInTable;
// The message of a company code that is not two letters or digits.
constexpr int16_t kUnusableCompanyCode = 246;

// The module's company code for this console into `company_code_out` (3 bytes): 0, 25
// when the file is missing or does not list the module (the code keeps its old value),
// 246 when the code is not two letters or digits (shown at location 91 with the
// table's name; the code keeps its old value), or the status of another file failure
// (shown at location 91).
int16_t company_code(const char* module_code, char* company_code_out);

}  // namespace dialogs
