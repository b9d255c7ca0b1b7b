// The union listing of Workers' Comp./Union, printed from the station work file: the
// union entries of file 09 that the union selection chose, in union number order (as
// extracted) or in union code order (after the sort), each with its figures, the
// totals of each union code that has more than one entry, and the report's totals.
#pragma once

#include <cstdint>

#include "audit/audit_files.h"
#include "audit/report_pages.h"
#include "audit/work_keys.h"
#include "report/output_device.h"

namespace audit {

// REQUIRES: the layout loaded and the device chosen. Starts `run` on the device, prints
// every record of the work file and ends the report. 0, or the status of a start that
// failed.
int16_t print_union_listing(WorkKeys& records, const AuditFiles& files, ReportHeading& heading,
                            bool minutes_flag, const report::OutputDevice& device, report::ReportRun& run);

// 0 when the union work file's records stand in an order its listing prints: as the
// sort leaves them (ascending bytes) or as the extraction wrote them (ascending union
// number); kKeysOutOfOrder or a read status otherwise.
int16_t union_record_order(int16_t handle, int32_t count);
// The order test of ZPAY11's work files: the union listing's as above, the audit's keys
// ascending.
int16_t compensation_work_file_order(int16_t handle, int32_t count, const uint8_t* header);

}  // namespace audit
