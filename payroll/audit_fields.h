// The payroll files the audits read and the numbers of the fields they read there. A
// field is known by its file, record type and number; the module's data dictionary
// gives its stored type, width and place. Beside each field is the value it carries as
// the audits read it (record number: signed 32-bit, 0 = none; day number: signed
// 32-bit; real: double; int16; byte; text n: n characters, blank-padded). The audits
// only read: nothing here is ever written.
#pragma once

#include <cstdint>

namespace audit {

namespace audit_file {
constexpr int16_t kEmployees = 1;         // record 0: the payroll control record
constexpr int16_t kEmployeeIndex = 2;     // over file 01 by employee number (6)
constexpr int16_t kPayCodes = 5;          // record number = pay code number
constexpr int16_t kDeductions = 6;        // record number = deduction number
constexpr int16_t kCodes = 9;             // workers' compensation codes and union entries
constexpr int16_t kCodeIndex = 10;        // over file 09 by its code (6)
constexpr int16_t kDepartments = 11;      // the cost centers
constexpr int16_t kDepartmentIndex = 12;  // over file 11 by department code (8)
constexpr int16_t kHeaders = 13;          // posting headers
constexpr int16_t kLines = 14;            // posting lines
constexpr int16_t kDeductionTotals = 16;  // a department's deduction totals
constexpr int16_t kPayCodeTotals = 17;    // a department's pay code totals
}  // namespace audit_file

// Key lengths of the indexes, without the record number that ends every key.
constexpr int kEmployeeNumberLength = 6;
constexpr int kDepartmentCodeLength = 8;
constexpr int kCodeLength = 6;

// Payroll control record (file 01, record 0).
namespace control_field {
constexpr int16_t kHoursAndMinutes = 26;  // byte: hours hold minutes as hundredths
constexpr int16_t kHoursDisplay = 27;     // byte: hours print as hours and minutes
}  // namespace control_field

// Every file's control record (record 0).
namespace header_count_field {
constexpr int16_t kCapacity = 3;  // the highest record number the file may use
}  // namespace header_count_field

namespace employee_field {
constexpr int16_t kNumber = 16;  // text 6
}  // namespace employee_field

namespace pay_code_field {
constexpr int16_t kText = 108;  // text 20
}  // namespace pay_code_field

// Workers' compensation code or union entry (file 09).
namespace code_field {
constexpr int16_t kCode = 241;         // text 6: the code, or "~~~" and the union number
constexpr int16_t kDescription = 242;  // text 20
constexpr int16_t kUnionCode = 350;    // text 1
constexpr int16_t kUnionClass = 351;   // byte
}  // namespace code_field
// Union entries sort after every code: "~~~" and the union number in three digits.
constexpr const char* kUnionKeyFormat = "~~~%03d";
constexpr int kUnionKeyPrefixLength = 3;

// Department (file 11).
namespace department_field {
constexpr int16_t kDeductionTotals = 8;  // record number: head of its chain in file 16
constexpr int16_t kPayCodeTotals = 10;   // record number: head of its chain in file 17
constexpr int16_t kCode = 260;           // text 8
constexpr int16_t kDescription = 261;    // text 20
}  // namespace department_field

// Posting header (file 13).
namespace header_field {
constexpr int16_t kSource = 262;        // text 8: "*VOIDED*" marks a voided header
constexpr int16_t kPostingDate = 275;   // day number
}  // namespace header_field
constexpr const char* kVoidedSource = "*VOIDED*";

// Posting line (file 14): a pay line (kind 0) or a deduction line.
namespace line_field {
constexpr int16_t kHeader = 5;          // record number in file 13, 0 = none
constexpr int16_t kEmployee = 16;       // text 6
constexpr int16_t kDepartment = 48;     // text 8: the cost center
constexpr int16_t kCostCode = 49;       // text 6: the workers' compensation code
constexpr int16_t kLineCode = 278;      // byte
constexpr int16_t kLineKind = 279;      // int16: 0 pay line, else a deduction line
constexpr int16_t kCode = 280;          // int16: pay code or deduction number
constexpr int16_t kWorkOrder = 281;     // text 8
constexpr int16_t kJobCode = 282;       // text 6
constexpr int16_t kTimeIn = 283;        // real, hours value
constexpr int16_t kTimeOut = 284;       // real, hours value
constexpr int16_t kHours = 285;         // real, hours value
constexpr int16_t kRate = 286;          // real
constexpr int16_t kAmountRule = 287;    // text 1: "Y" amount = hours x rate
constexpr int16_t kUnits = 288;         // real
constexpr int16_t kUnitRate = 289;      // real
constexpr int16_t kAmount1 = 291;       // real
constexpr int16_t kAmount2 = 292;       // real
constexpr int16_t kWorkDate = 325;      // day number
}  // namespace line_field
constexpr int16_t kPayLine = 0;
constexpr int16_t kDeductionLine = 1;

// Entries of a department's chains: deduction totals (file 16) and pay code totals
// (file 17), both chained along field 6.
namespace totals_field {
constexpr int16_t kNext = 6;            // record number, 0 ends the chain
constexpr int16_t kDeduction = 294;     // int16: record number in file 06
constexpr int16_t kFirstDeductionAmount = 295;  // 295 to 300: six reals
constexpr int16_t kPayCode = 309;       // int16: record number in file 05
}  // namespace totals_field
constexpr int kDeductionAmounts = 6;
// The pay code totals: three hours values (310, 315, 320), each followed by its four
// amounts (311 to 314, 316 to 319, 321 to 324).
constexpr int16_t kPayCodeHoursFields[3] = {310, 315, 320};
constexpr int kPayCodeAmountsPerHours = 4;

}  // namespace audit
