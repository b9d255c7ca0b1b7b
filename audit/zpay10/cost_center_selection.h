// The choices of the cost-center and work-order audits as the operator makes them on
// the forms, their defaults, and the extraction: one 34-byte key in the station work
// file for every posting line the choices select.
#pragma once

#include "audit/extraction_progress.h"

#include <cstdint>

#include "audit/audit_files.h"

namespace audit {

// The variables of forms 4 to 9 (form.variable beside each).
struct CostCenterSelection {
  int16_t audit_kind = 1;      // 1 cost center, 2 work order
  char key_from[9] = "";       // 8.1  cost center or work order
  char key_to[9] = "";         // 8.2
  int16_t pay_from = 0;        // 4.3  pay codes of pay lines
  int16_t pay_to = 0;          // 4.4
  int16_t deduction_from = 0;  // 4.5  deduction numbers of deduction lines
  int16_t deduction_to = 0;    // 4.6
  char employee_from[7] = "";  // 5.1
  char employee_to[7] = "";    // 5.2
  double date_from = 0.0;      // 6.1  posting dates (day numbers)
  double date_to = 0.0;        // 6.2
  char detail[2] = "N";        // 7.7  "N" every line, "Y" totals only
  char summary[2] = "N";       // 9.1  work order audit: the summary by job code
  char low_codes[2] = "N";     // 9.2  work order audit: lines of line code 5 or below
  char codes_7_9[2] = "N";     // 9.3  work order audit: lines of line code 7 or 9
};

// The defaults, set each time the dialog opens: every key, employee and code up to the
// capacities of the pay code and deduction tables, posting dates up to the last day
// the system can hold (12.31.99, 31 December 2099).
void reset_cost_center_selection(CostCenterSelection& selection, int16_t audit_kind,
                                 int16_t pay_code_capacity, int16_t deduction_capacity);

// Whether the posting line in file 14's buffer, with its header in file 13's buffer
// (header_record 0: none), is selected; the key's cost center (kind 1) or work order
// (kind 2) into `key_text` (9 bytes).
bool line_selected(const CostCenterSelection& selection, const AuditFiles& files, int32_t header_record,
                   char (&key_text)[9]);

// Writes one key for every selected line of file 14, as records 1, 2, ... of the open
// work file; `written` counts them. 0, or the status of a failed key write (shown at
// location 0 with the work file's name). `progress` is told how far it is.
int16_t extract_cost_center_keys(const CostCenterSelection& selection, const AuditFiles& files,
                                 int16_t work_handle, int32_t& written,
                                 const ExtractionProgress& progress = {});

}  // namespace audit
