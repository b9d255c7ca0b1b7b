// Which station holds an employee in Post Payroll. While a station has an employee
// chosen it also holds a one-byte mark far beyond the employee file's records, at a
// place given by the employee's record and the station's console number; a station
// that is refused the employee finds the console by the mark another handle holds.
// The marks are region locks of the file's handle, so they go with the station, also
// when it ends without releasing them; nothing is written.
#pragma once

#include <cstdint>

namespace posting {

// The mark of this console for the employee at `record` of the file open as
// `employees`; a mark that cannot be taken only leaves the console unnamed.
void mark_employee_holder(int16_t employees, int32_t record);
void clear_employee_holder(int16_t employees, int32_t record);
// The console (0 to 31) whose mark another handle holds for the employee, or -1 when
// none does (a station of another program holds the employee, or its mark failed).
int16_t employee_holder(int16_t employees, int32_t record);

}  // namespace posting
