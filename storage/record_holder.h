// Which station holds a record. A record lock carries no owner that another station
// could read, so a program that holds a record while it works on it (Post Payroll's
// chosen employee, the employee an automatic posting run posts, the employee the
// import writes) also holds a one-byte mark of its console far beyond the file's
// records, at a place given by the record number and the console:
//
//   byte 1 GB + record x 32 + console     (records 1 to 33,554,430; consoles 0 to 31)
//
// A station refused the record finds the console by the mark another handle holds.
// The marks are region locks of the file's handle: nothing is written, a record file
// would need more than 1 GB to reach them, and a mark goes with the station when it
// ends without releasing it, as its record lock does.
#pragma once

#include <cstdint>

namespace storage {

// Locks the record (record_lock) and, when that succeeds, marks it with this station's
// console. Returns the status of the lock; a mark that cannot be taken (a record number
// beyond the marks, a full lock-name table) leaves only the console unnamed.
int16_t hold_record(int32_t record_number, int16_t handle);
// Clears this station's mark and unlocks the record (the status of the unlock).
int16_t release_record(int32_t record_number, int16_t handle);
// The console (0 to 31) whose mark another handle holds for the record, or -1 when
// none does (a program that does not mark holds it, or its mark failed). Each console
// is probed by taking and releasing its mark for a moment.
// REQUIRES: this station does not hold the record through `handle`.
int16_t record_holder(int32_t record_number, int16_t handle);

}  // namespace storage
