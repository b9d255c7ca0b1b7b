// The choices of Workers' Comp./Union as the operator makes them on the forms, their
// defaults, and the extractions into the station work file: one 30-byte key for each
// posting line the W.C. audit selects, one 8-byte record for each union entry the
// union listing selects.
#pragma once

#include "audit/extraction_progress.h"

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/two_phase_audit.h"

namespace audit {

// The variables of forms 4 and 5 (form.variable beside each).
struct CompensationSelection {
  char code_from[7] = "";      // 4.1  workers' compensation codes (the lines' cost codes)
  char code_to[7] = "";        // 4.2
  char employee_from[7] = "";  // 5.1
  char employee_to[7] = "";    // 5.2
  double date_from = 0.0;      // 5.3  posting dates (day numbers)
  double date_to = 0.0;        // 5.4
};
// The variables of form 7.
struct UnionSelection {
  int16_t number_from = 0;  // 7.1  union numbers
  int16_t number_to = 0;    // 7.2
  int16_t class_from = 0;   // 7.3  union classes (field 351)
  int16_t class_to = 0;     // 7.4
  char code_from[2] = "";   // 7.5  union codes (field 350)
  char code_to[2] = "";     // 7.6
  char unsorted[2] = "";    // 7.7  "Y": listed in union number order without a sort
};

// The defaults, set when a dialog opens: every code and employee, posting dates up to
// the last day the system can hold (12.31.99, 31 December 2099); unions 1 to 255 of
// classes 1 to 9 and codes " " to "z", listed without a sort.
void reset_compensation_selection(CompensationSelection& selection);
void reset_union_selection(UnionSelection& selection);

// The last field of the 8-byte work-file header: what the records are.
constexpr int16_t kCompensationAuditRecords = 1;  // the W.C. audit's 30-byte keys
constexpr int16_t kUnionListingRecords = 2;       // the union listing's 8-byte records
int16_t compensation_work_kind(const uint8_t* header);
void set_compensation_work_kind(uint8_t* header, int16_t kind);

// Whose a work file is by its 8-byte header: this program's when byte 4 is 11 and the
// records are the audit's or the union listing's (with their size), the cost-center
// audit's when byte 4 is 0, nobody's otherwise.
WorkFileVerdict classify_compensation_work_file(const uint8_t* header);

// The union listing's work record. Offset, size, meaning:
namespace union_record {
constexpr int kUnionCode = 0;    // 1  first character of field 350
constexpr int kUnionNumber = 1;  // 1  the three digits of the key after "~~~", as a number
constexpr int kZero = 2;         // 2  0
constexpr int kEntryRecord = 4;  // 4  record of the union entry in file 09, most significant first
constexpr int kSize = 8;
static_assert(kEntryRecord + 4 == kSize);
}  // namespace union_record

// Writes one key for every selected line of file 14 as records 1, 2, ... of the open
// work file; `written` counts them. 0, or the status of a failed key write (shown at
// location 0 with the work file's name). `progress` is told how far it is.
int16_t extract_compensation_keys(const CompensationSelection& selection, const AuditFiles& files,
                                  int16_t work_handle, int32_t& written,
                                  const ExtractionProgress& progress = {});
// The same for the union entries of file 09, in the order of its index.
int16_t extract_union_records(const UnionSelection& selection, const AuditFiles& files, int16_t work_handle,
                              int32_t& written);

}  // namespace audit
