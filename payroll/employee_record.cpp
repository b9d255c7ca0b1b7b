// The employee reader (see employee_record.h).
#include "payroll/employee_record.h"

#include "payroll/record_fields.h"

namespace payroll {

// Fills an EmployeeRecord from the employee file's current buffer and does no file read of its
// own, so the caller must first read that record with read_record. The record number is only
// copied into the result; a number that does not match the buffer goes unnoticed here. Later reads
// into the buffer do not change the returned values.
EmployeeRecord read_employee(int16_t employees, int32_t record) {
  EmployeeRecord e;
  e.record = record;
  e.number = text_field(employees, employee_field::kNumber);
  e.name = text_field(employees, employee_field::kName);
  e.pay_type = whole_field(employees, employee_field::kPayType);
  e.status = trimmed_text_field(employees, employee_field::kStatus);
  e.department = text_field(employees, employee_field::kDepartment);
  e.compensation_code = text_field(employees, employee_field::kCompensationCode);
  e.selection3 = static_cast<int16_t>(whole_field(employees, employee_field::kSelection3));
  e.selection1 = static_cast<int16_t>(whole_field(employees, employee_field::kSelection1));
  e.selection2 = static_cast<int16_t>(whole_field(employees, employee_field::kSelection2));
  e.union_number = whole_field(employees, employee_field::kUnion);
  e.periods_per_year = whole_field(employees, employee_field::kPeriodsPerYear);
  e.first_work_day = whole_field(employees, employee_field::kFirstWorkDay);
  e.first_deduction_entry = whole_field(employees, employee_field::kFirstDeductionEntry);
  e.units = real_field(employees, employee_field::kStandingUnits);
  e.unit_rate = real_field(employees, employee_field::kStandingUnitRate);
  for (int s = 0; s < kStandingSlots; ++s) {
    const StandingSlotFields& f = kStandingSlotFields[s];
    e.slots[s].pay_code = static_cast<int16_t>(whole_field(employees, f.pay_code));
    e.slots[s].rate = real_field(employees, f.rate);
    // Slots 4 and 5 have hours field 0 in the table, meaning no such field, so their hours become
    // 0 without a lookup.
    e.slots[s].hours = f.hours != 0 ? real_field(employees, f.hours) : 0;
  }
  return e;
}

}  // namespace payroll
