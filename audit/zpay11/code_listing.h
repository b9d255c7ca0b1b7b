// The workers' compensation listing of Workers' Comp./Union: the codes of a range in
// the order of file 09's index, each with its figures, and the report's totals. The
// union entries sort after every code ("~~~" and the number), so the default range
// ends before them. It prints straight from the file, without a work file.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/report_pages.h"
#include "report/output_device.h"

namespace audit {

// REQUIRES: the layout loaded and the device chosen. Starts `run` on the device, prints
// the codes from selection.code_from to code_to and ends the report. 0, or the status
// of a start that failed.
int16_t print_code_listing(const CompensationSelection& selection, const AuditFiles& files,
                           ReportHeading& heading, bool minutes_flag, const report::OutputDevice& device,
                           report::ReportRun& run);

}  // namespace audit
