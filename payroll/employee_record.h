// The employee record (file 01, record type 2) as the payroll programs read it: one
// reader takes every field they use out of the file's buffer, each in the value type the
// employee file keeps it as (texts as stored, blank-padded, the status without its
// trailing blanks; bytes and int16 fields as whole numbers; reals as they are).
#pragma once

#include <cstdint>
#include <string>

#include "payroll/payroll_fields.h"

namespace payroll {

// One of the five standing pay slots (pay code 0 = slot empty).
struct StandingSlot {
  int16_t pay_code = 0;  // 72, 77, 80, 83, 85
  double rate = 0;       // 73, 78, 81, 84, 86: rate or flat amount
  double hours = 0;      // 76, 79, 82 in the hours form; 0 for slots 4 and 5
};

struct EmployeeRecord {
  int32_t record = 0;
  std::string number;                 // 16, text 6
  std::string name;                   // 17, text 29
  int pay_type = 0;                   // 41, byte: 1 to 4
  std::string status;                 // 43, without trailing blanks ("I" inactive)
  std::string department;             // 48, text 8
  std::string compensation_code;      // 49, text 6
  int16_t selection3 = 0;             // 50, int16
  int16_t selection1 = 0;             // 51, int16
  int16_t selection2 = 0;             // 52, int16
  int union_number = 0;               // 290, byte
  int periods_per_year = 0;           // 328, int16
  int first_work_day = 0;             // 337, byte: a day of the week, 0 to 6, as stored
  int32_t first_deduction_entry = 0;  // 8
  double units = 0, unit_rate = 0;    // 74, 75
  StandingSlot slots[kStandingSlots];
};

// The employee in the buffer of file 01 (`employees`), which holds data record `record`.
EmployeeRecord read_employee(int16_t employees, int32_t record);

}  // namespace payroll
