// The workers' compensation listing (see code_listing.h).
//
// Sections of the layout: 1 the page heading, 2 a code with its figures (its hours as
// variables 2 to 4, the others straight from the record), 3 the report's totals.
#include "audit/zpay11/code_listing.h"

#include "payroll/payroll_fields.h"
#include "audit/zpay11/code_figures.h"
#include "audit/selection_ranges.h"
#include "report/output_device.h"
#include "report/page_writer.h"

namespace audit {

using namespace payroll::fields;
namespace {

enum Section : uint8_t { kPageHeading = 1, kCodeLine = 2, kReportTotals = 3 };

}  // namespace

int16_t print_code_listing(const CompensationSelection& selection, const AuditFiles& files,
                           ReportHeading& heading, bool minutes_flag, const report::OutputDevice& device,
                           report::ReportRun& run) {
  HoursText entry_hours[kFigureGroups];
  FigureTotals totals(kCodeFigures);
  totals.clear();
  bind_heading(kPageHeading, heading);
  bind_entry_hours(kCodeLine, entry_hours);
  bind_figure_totals(kReportTotals, totals);
  SectionSizes sizes(run);
  sizes.read({kPageHeading, kCodeLine, kReportTotals});
  if (const int16_t status = report::begin_report_output(run, device); status != 0) return status;
  IndexWalk walk(files.code_index, selection.code_from, kCodeLength);
  char code[kCodeLength + 1];
  while (const int32_t record = walk.next(code)) {
    if (compare_padded(code, selection.code_to, kCodeLength) > 0) break;
    if (read_data_record(files.codes, record) != 0) continue;
    totals.add_current(files.codes, minutes_flag);
    set_entry_hours(files.codes, entry_hours);
    print_on_page(run, kCodeLine, kPageHeading, sizes, heading);
  }
  if (heading.page != 0) print_on_page(run, kReportTotals, kPageHeading, sizes, heading);
  report::end_report(run);
  return 0;
}

}  // namespace audit
