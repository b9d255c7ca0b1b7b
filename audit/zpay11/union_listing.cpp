// The union listing (see union_listing.h).
//
// Sections of the layout: 15 the page heading, 16 a union entry (its number as
// variable 1, its hours as 2 to 4, the other figures straight from the record), 18 a
// union code's totals (the code as variable 16, the description of its last entry as
// 17), 17 the report's totals.
#include "audit/zpay11/union_listing.h"

#include <cstdio>

#include "payroll/payroll_fields.h"
#include "audit/zpay11/code_figures.h"
#include "audit/zpay11/compensation_selection.h"
#include "audit/work_file_layout.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "runtime/big_endian.h"

namespace audit {

using namespace payroll::fields;
namespace {

enum Section : uint8_t { kPageHeading = 15, kEntryLine = 16, kReportTotals = 17, kCodeTotals = 18 };
constexpr int16_t kUnionCodeVariable = 16;
constexpr int16_t kDescriptionVariable = 17;

}  // namespace

int16_t union_record_order(int16_t handle, int32_t count) {
  const int16_t sorted = check_key_order(handle, count, union_record::kSize);
  if (sorted != kKeysOutOfOrder) return sorted;
  WorkKeys records(handle, count, union_record::kSize);
  int previous = -1;
  while (const uint8_t* record = records.next()) {
    if (record[union_record::kUnionNumber] < previous) return kKeysOutOfOrder;
    previous = record[union_record::kUnionNumber];
  }
  return records.status();
}

int16_t compensation_work_file_order(int16_t handle, int32_t count, const uint8_t* header) {
  return compensation_work_kind(header) == kUnionListingRecords
             ? union_record_order(handle, count)
             : check_key_order(handle, count, compensation_key::kSize);
}

int16_t print_union_listing(WorkKeys& records, const AuditFiles& files, ReportHeading& heading,
                            bool minutes_flag, const report::OutputDevice& device, report::ReportRun& run) {
  char number[4] = "";
  HoursText entry_hours[kFigureGroups];
  FigureTotals code_totals(kUnionFigures), report_totals(kUnionFigures);
  code_totals.clear();
  report_totals.clear();
  char code[2] = "";
  char description[21] = "";
  bind_heading(kPageHeading, heading);
  report::bind_print_variable(kEntryLine, 1, number);
  bind_entry_hours(kEntryLine, entry_hours);
  bind_figure_totals(kCodeTotals, code_totals);
  report::bind_print_variable(kCodeTotals, kUnionCodeVariable, code);
  report::bind_print_variable(kCodeTotals, kDescriptionVariable, description);
  bind_figure_totals(kReportTotals, report_totals);
  SectionSizes sizes(run);
  sizes.read({kPageHeading, kEntryLine, kReportTotals, kCodeTotals});
  if (const int16_t status = report::begin_report_output(run, device); status != 0) return status;

  int32_t entries_of_code = 0;
  // A union code's totals print when it had more than one entry; printed or not, the
  // next code's start from zero.
  auto end_code = [&] {
    if (entries_of_code > 1) print_on_page(run, kCodeTotals, kPageHeading, sizes, heading);
    code_totals.clear();
    entries_of_code = 0;
  };
  while (const uint8_t* record = records.next()) {
    const char record_code = static_cast<char>(record[union_record::kUnionCode]);
    if (entries_of_code > 0 && record_code != code[0]) end_code();
    const int32_t entry = runtime::get_be32(record + union_record::kEntryRecord);
    if (!read_in_use_record(files.codes, entry)) continue;
    code[0] = record_code;
    code[1] = '\0';
    std::snprintf(number, sizeof number, "%3d", record[union_record::kUnionNumber]);
    field_text(files.codes, code_field::kDescription, description, sizeof description);
    code_totals.add_current(files.codes, minutes_flag);
    report_totals.add_current(files.codes, minutes_flag);
    set_entry_hours(files.codes, entry_hours);
    print_on_page(run, kEntryLine, kPageHeading, sizes, heading);
    ++entries_of_code;
  }
  if (heading.page != 0) {
    end_code();
    print_on_page(run, kReportTotals, kPageHeading, sizes, heading);
  }
  report::end_report(run);
  return 0;
}

}  // namespace audit
