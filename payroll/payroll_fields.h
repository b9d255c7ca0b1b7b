// The field numbers of the payroll files, file by file, as the posting programs, the
// audits and the tools read and write them. A field is known only by its file, record
// type and number; the data dictionary gives its stored type, width and place. The value
// each field carries is written beside it (record number: signed 32-bit, 0 = none; day
// number: signed 32-bit; real: double; int16; byte; char: one character; text n: n
// characters, blank-padded).
//
// The tables stand in their own namespace, payroll::fields, which the payroll code sees
// as its own and its users take in whole with `using namespace payroll::fields`.
#pragma once

#include <cstdint>

namespace payroll {
inline namespace fields {

// File numbers of the payroll module.
namespace file_number {
constexpr int16_t kEmployees = 1;            // record 0: the payroll control record
constexpr int16_t kEmployeeNumberIndex = 2;  // over file 01 by employee number
constexpr int16_t kEmployeeNameIndex = 3;    // over file 01 by employee name
constexpr int16_t kEmployeeNotes = 4;        // opened, not used
constexpr int16_t kPayCodes = 5;             // the pay code number is the record number
constexpr int16_t kDeductions = 6;           // the deduction number is the record number
constexpr int16_t kTaxTables = 7;            // opened, not used
constexpr int16_t kCheckRegister = 8;        // opened, not used
constexpr int16_t kCodeTable = 9;            // workers' compensation codes and union entries
constexpr int16_t kCodeIndex = 10;           // over file 09 by its 6-character code
constexpr int16_t kDepartments = 11;
constexpr int16_t kDepartmentIndex = 12;   // over file 11 by department code
constexpr int16_t kHeaders = 13;           // posting headers
constexpr int16_t kLines = 14;             // posting lines
constexpr int16_t kAuditTrail = 15;        // opened, not used
constexpr int16_t kDeductionEntries = 16;  // employees' deduction entries, departments' deduction totals
constexpr int16_t kPayCodeTotals = 17;     // departments' pay code totals
}  // namespace file_number

// Key lengths of the indexes, without the record number that ends every key.
constexpr int kEmployeeNumberLength = 6;  // index 02
constexpr int kDepartmentCodeLength = 8;  // index 12
constexpr int kCodeLength = 6;            // index 10

// Payroll control record (file 01, record 0, record type 1).
namespace control_field {
constexpr int16_t kRateDecimals = 18;      // byte
constexpr int16_t kQuantityDecimals = 19;  // byte
constexpr int16_t kPeriodDecimals = 20;    // byte
constexpr int16_t kWeeksPerYear = 21;      // byte
constexpr int16_t kWorkDaysPerWeek = 22;   // byte
constexpr int16_t kDefaultWeeks = 23;      // byte: weeks per period without periods per year
constexpr int16_t kHoursPerDay = 24;       // byte, hours form
constexpr int16_t kHoursPerWeek = 25;      // byte, hours form
constexpr int16_t kHoursAndMinutes = 26;   // byte: non-zero, hours are kept as h.mm
constexpr int16_t kHoursDisplay = 27;      // byte: non-zero, hours are shown as h:mm
constexpr int16_t kMinimumWage = 28;       // real
constexpr int16_t kAmountDecimals = 29;    // byte
constexpr int16_t kOvertimeRule1 = 31;     // char, pay types 1 to 4 at 31 to 34
constexpr int16_t kSalaryProration = 338;  // char
}  // namespace control_field

// Employee record (file 01, record type 2).
namespace employee_field {
constexpr int16_t kFirstDeductionEntry = 8;  // record number in file 16
constexpr int16_t kNumber = 16;              // text 6
constexpr int16_t kName = 17;                // text 29
constexpr int16_t kPayType = 41;             // byte, 1 to 4
constexpr int16_t kStatus = 43;              // char: "I" inactive
constexpr int16_t kDepartment = 48;          // text 8
constexpr int16_t kCompensationCode = 49;    // text 6
constexpr int16_t kSelection3 = 50;          // int16
constexpr int16_t kSelection1 = 51;          // int16
constexpr int16_t kSelection2 = 52;          // int16
constexpr int16_t kStandingUnits = 74;       // real, with slot 1
constexpr int16_t kStandingUnitRate = 75;    // real
constexpr int16_t kUnion = 290;              // byte
constexpr int16_t kPeriodsPerYear = 328;     // int16: 12, 24, 26, 52; 0 not set
constexpr int16_t kFirstHeader = 334;        // record number in file 13
constexpr int16_t kLastHeader = 335;         // record number in file 13
constexpr int16_t kFirstWorkDay = 337;       // byte: day of the week 0 to 6
}  // namespace employee_field

// The five standing pay slots of an employee: pay code (int16), rate (real) and, for
// slots 1 to 3, hours per period (real; 0 = no hours field).
struct StandingSlotFields {
  int16_t pay_code;
  int16_t rate;
  int16_t hours;
};
constexpr int kStandingSlots = 5;
constexpr StandingSlotFields kStandingSlotFields[kStandingSlots] = {
    {72, 73, 76}, {77, 78, 79}, {80, 81, 82}, {83, 84, 0}, {85, 86, 0}};

// Pay code record (file 05, record type 2).
namespace pay_code_field {
constexpr int16_t kText = 108;  // text 20: the pay code's name
constexpr int16_t kEntrySwitches[10] = {109, 110, 111, 112, 113, 114, 115, 116, 147, 148};
constexpr int16_t kClass = 113;            // char: "T" tips, "Y" units (also switch 5)
constexpr int16_t kFlatRateSwitch = 116;   // char (also switch 8)
constexpr int16_t kLinkedDeduction = 117;  // int16: 0 none
constexpr int16_t kDefaultRate = 118;      // real
constexpr int16_t kDefaultUnits = 119;     // real
constexpr int16_t kDefaultUnitRate = 120;  // real; the tip rate of class "T"
constexpr int16_t kHoursTimesRate = 146;   // char: "Y" amount = hours x rate
constexpr int16_t kBaseRateSwitch = 327;   // char
constexpr int16_t kHoursKind = 358;        // byte 0 to 9
}  // namespace pay_code_field

// Deduction record (file 06, record type 2).
namespace deduction_field {
constexpr int16_t kCalculationCode1 = 148;  // int16: non-zero posts a line of amount 0
constexpr int16_t kDefaultAmount1 = 149;    // real
constexpr int16_t kCalculationCode2 = 157;  // int16
constexpr int16_t kDefaultAmount2 = 158;    // real
}  // namespace deduction_field

// Employee deduction entry (file 16, record type 2); an employee's entries are chained
// from employee field 8 along field 6 in ascending deduction number.
namespace entry_field {
constexpr int16_t kNext = 6;         // record number, 0 ends the chain
constexpr int16_t kDepartment = 48;  // text 8
constexpr int16_t kUnion = 290;      // byte
constexpr int16_t kDeduction = 294;  // int16: record number in file 06
constexpr int16_t kToDate1 = 299;    // real
constexpr int16_t kToDate2 = 300;    // real
constexpr int16_t kCode = 301;       // text 8: blank = not active
constexpr int16_t kAmount1 = 302;    // real, per period
constexpr int16_t kAmount2 = 305;    // real, per period
constexpr int16_t kLimit1 = 306;     // real: 0 = none
constexpr int16_t kLimit2 = 307;     // real: 0 = none
}  // namespace entry_field

// Workers' compensation and union codes (file 09).
namespace code_field {
constexpr int16_t kCode = 241;         // text 6, or "~~~" and the union number
constexpr int16_t kDescription = 242;  // text 20
constexpr int16_t kUnionCode = 350;    // text 1
constexpr int16_t kUnionClass = 351;   // byte
}  // namespace code_field
// Union entries sort after every code: "~~~" and the union number in three digits.
constexpr const char* kUnionKeyFormat = "~~~%03d";
constexpr int kUnionKeyPrefixLength = 3;

// Department (file 11): the cost centers, each the owner of two chains of totals.
namespace department_field {
constexpr int16_t kDeductionTotals = 8;  // record number: head of its chain in file 16
constexpr int16_t kPayCodeTotals = 10;   // record number: head of its chain in file 17
constexpr int16_t kCode = 260;           // text 8
constexpr int16_t kDescription = 261;    // text 20
}  // namespace department_field

// Entries of a department's chains: deduction totals (file 16) and pay code totals
// (file 17), both chained along field 6.
namespace totals_field {
constexpr int16_t kNext = 6;                    // record number, 0 ends the chain
constexpr int16_t kDeduction = 294;             // int16: record number in file 06
constexpr int16_t kFirstDeductionAmount = 295;  // 295 to 300: six reals
constexpr int16_t kPayCode = 309;               // int16: record number in file 05
}  // namespace totals_field
constexpr int kDeductionAmounts = 6;
// The pay code totals: three hours values (310, 315, 320), each followed by its four
// amounts (311 to 314, 316 to 319, 321 to 324).
constexpr int16_t kPayCodeHoursFields[3] = {310, 315, 320};
constexpr int kPayCodeAmountsPerHours = 4;

// Posting header file (file 13): record 0 (record type 1) and the headers.
namespace header_control_field {
constexpr int16_t kLastPostingDate = 275;  // day number
}  // namespace header_control_field

namespace header_field {
constexpr int16_t kEmployee = 5;      // record number in file 01
constexpr int16_t kNext = 6;          // next header of the employee (later date)
constexpr int16_t kPrevious = 7;      // previous header (earlier date)
constexpr int16_t kFirstPayLine = 8;  // record numbers in file 14
constexpr int16_t kLastPayLine = 9;
constexpr int16_t kFirstDeductionLine = 10;
constexpr int16_t kLastDeductionLine = 11;
constexpr int16_t kEmployeeNumber = 16;       // text 6, copy of employee field 16
constexpr int16_t kSelection3 = 50;           // int16, copy of employee field 50
constexpr int16_t kSource = 262;              // text 8
constexpr int16_t kDepartmentRequired = 263;  // char
constexpr int16_t kRegularHours = 264;        // real, hours form: kinds 0 and 5
constexpr int16_t kOvertimeHours = 265;       // kinds 1 and 6
constexpr int16_t kPremiumHours = 266;        // kinds 2 and 7
constexpr int16_t kGross = 268;               // real
constexpr int16_t kNet = 269;                 // real: gross less deduction amounts 1
constexpr int16_t kWeeks = 272;               // real: weeks in period
constexpr int16_t kWorkDays = 273;            // real: work days in period
constexpr int16_t kTips = 274;                // real
constexpr int16_t kPostingDate = 275;         // day number: period end
constexpr int16_t kCalculationStatus1 = 276;  // int16: 0 when a line is added
constexpr int16_t kCalculationStatus2 = 277;  // char: 0 when a line is added
constexpr int16_t kClosed = 278;              // byte: non-zero, no line may be added
}  // namespace header_field

// The source texts of a header.
constexpr const char* kAutomaticSource = "    AUTO";
constexpr const char* kVoidedSource = "*VOIDED*";

// Posting line file (file 14): pay lines (kind 0) and deduction lines (kind 1).
namespace line_field {
constexpr int16_t kHeader = 5;  // record number in file 13
constexpr int16_t kNext = 6;
constexpr int16_t kPrevious = 7;
constexpr int16_t kEmployeeNumber = 16;    // text 6
constexpr int16_t kDepartment = 48;        // text 8
constexpr int16_t kCompensationCode = 49;  // text 6
constexpr int16_t kLineCode = 278;         // byte
constexpr int16_t kKind = 279;             // int16: 0 pay line, 1 deduction line
constexpr int16_t kCode = 280;             // int16: pay code or deduction number
constexpr int16_t kWorkOrder = 281;        // text 8
constexpr int16_t kJobCode = 282;          // text 6
constexpr int16_t kTimeIn = 283;           // real
constexpr int16_t kTimeOut = 284;          // real
constexpr int16_t kHours = 285;            // real, hours form
constexpr int16_t kRate = 286;             // real
constexpr int16_t kAmountRule = 287;       // char: "Y" hours x rate, "T" tips, "N" tip amount
constexpr int16_t kUnits = 288;            // real
constexpr int16_t kUnitRate = 289;         // real
constexpr int16_t kUnion = 290;            // byte
constexpr int16_t kAmount1 = 291;          // real: deduction, employee share
constexpr int16_t kAmount2 = 292;          // real: deduction, second amount
constexpr int16_t kWorkDate = 325;         // day number
}  // namespace line_field

constexpr int16_t kPayLineKind = 0;
constexpr int16_t kDeductionLineKind = 1;

// Control record fields that every record file's record 0 offers (the header counts).
namespace counts_field {
constexpr int16_t kInUse = 2;
constexpr int16_t kCapacity = 3;  // the highest record number the file may use
}  // namespace counts_field

}  // namespace fields
}  // namespace payroll
