// Printing the cost-center or work-order audit from the sorted keys of the station work
// file: each key's posting line under its cost center or work order (a new page for
// each), its employee and its kind of line, with the totals of each employee's group
// of lines, of each key and of the report, and, for a work order audit that asks for
// it, the summary by job code after them.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/report_pages.h"
#include "audit/work_file_layout.h"
#include "audit/two_phase_audit.h"
#include "audit/work_keys.h"
#include "report/output_device.h"

namespace audit {

// Whose a work file is by its 12-byte header: this program's when byte 4 is 0 and the
// audit kind 1 or 2, the workers' compensation audit's when byte 4 is 11, nobody's
// otherwise.
WorkFileVerdict classify_cost_center_work_file(const uint8_t* header);

// REQUIRES: the layout of the header's report format is loaded and the device chosen.
// Binds the print variables, starts `run` on the device, prints every key and ends the
// report (the caller releases the device). 0, or the status of a start that failed.
int16_t print_cost_center_audit(const CostCenterHeader& header, WorkKeys& keys, const AuditFiles& files,
                                ReportHeading& heading, bool minutes_flag, const report::OutputDevice& device,
                                report::ReportRun& run);

}  // namespace audit
