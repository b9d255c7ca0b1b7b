// The checks of the posting files for the maintenance tool: every employee's header
// chain and every header's pay line and deduction line chains doubly linked, head and
// tail right, each member naming its owner, in the stated order, no record in two
// chains and no header or line in use outside every chain (an orphan), the employee
// number copied into headers and lines; and each header's totals against its lines:
// gross pay against the pay lines' amounts (hours x rate when the amount rule is "Y",
// else the rate, and units x unit rate, as the audits compute them), net pay against
// gross less the deduction lines' amounts 1, within the rounding of the control
// record, and the hour totals by the pay code's hours kind: 0 and 5 regular, 1 and 6
// overtime, 2 and 7 premium; the hours of the other kinds (3, 4, 8, 9) enter no total.
// A tip amount (a pay line of amount rule "N" whose pay code asks for a tip amount,
// entry switch 8) goes to the header's tips and counts in gross pay only when its pay
// code's hours-times-rate switch is "Y"; other lines of rule "N" are flat amounts. A real field of a
// header or line that holds no number (NaN or infinite) is a finding of its own.
// Each finding names the file, the record and the field, then the employee whose
// posting it belongs to, so that an operator knows whose posting to look at:
// "ZPAY0114.DAT record 3 field 6, employee "001005": ...". That is the employee whose
// chain it was found in or, for an orphan or a value that is no number, the employee
// number the record carries itself (in quotes; a byte that is not printable, a quote
// or a backslash as \xNN).
#pragma once

#include <cstdint>

#include "storage/storage_check.h"

namespace posting {

struct PostingCheckFiles {
  int16_t employees = -1;  // file 01 (record 0: the payroll control record)
  int16_t pay_codes = -1;  // file 05
  int16_t headers = -1;    // file 13
  int16_t lines = -1;      // file 14
};
void check_posting_files(const PostingCheckFiles& files, storage::CheckReport& report);

// Opens files 01, 05, 13 and 14 of the module and company (read only) and checks them;
// a module whose dictionary has no posting files is left alone. Returns the report's
// exit status.
int check_posting(const char* module, const char* company, storage::CheckReport& report);

}  // namespace posting
