// The cost-center listing of Work Order/Cost Center: the departments of a range in
// code order, each with the pay code totals and the deduction totals chained from it
// (files 17 and 16), their totals per department and for the report. It prints
// straight from the files, without a work file.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/zpay10/cost_center_selection.h"
#include "audit/report_pages.h"
#include "report/output_device.h"

namespace audit {

// Whether the loaded layout has any line in the listing's detail and totals sections
// (2, 3, 15 to 20); without them the dialog asks for no ranges and options.
bool listing_has_details();

// REQUIRES: the layout loaded and the device chosen. Starts `run` on the device, prints
// the departments from selection.key_from to key_to with the pay codes and deductions
// of the selection's ranges (every entry when the detail option is "N", only the
// totals when "Y"), and ends the report. 0, or the status of a start that failed.
int16_t print_cost_center_listing(const CostCenterSelection& selection, const AuditFiles& files,
                                  ReportHeading& heading, bool minutes_flag,
                                  const report::OutputDevice& device, report::ReportRun& run);

}  // namespace audit
