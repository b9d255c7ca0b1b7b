// Printing the workers' compensation audit from the sorted keys of the station work
// file: each key's posting line under its workers' compensation code (a new page for
// each code), its employee and its kind of line, with the totals of each employee's
// group of lines, of each code and of the report.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/report_pages.h"
#include "audit/work_keys.h"
#include "report/output_device.h"

namespace audit {

// REQUIRES: the layout of the report format is loaded and the device chosen. Binds the
// print variables, starts `run` on the device, prints every key and ends the report
// (the caller releases the device). 0, or the status of a start that failed.
int16_t print_compensation_audit(WorkKeys& keys, const AuditFiles& files, ReportHeading& heading,
                                 bool minutes_flag, const report::OutputDevice& device,
                                 report::ReportRun& run);

}  // namespace audit
