// What the audits' reports share when they print (see report_pages.h).
#include "audit/report_pages.h"

#include "audit/audit_hours.h"
#include "report/output_device.h"
#include "report/page_writer.h"
#include "report/print_layout.h"
#include "values/round_decimal.h"
#include "values/value_types.h"

namespace audit {

// Keeps the page arithmetic of the printed reports: whether a section still fits, when to end a
// page, and which heading and captions open the next. SectionSizes::read must run before anything
// is fitted, and bind_heading before a heading prints, because the heading section takes its
// values through the bound pointers. The ReportHeading must therefore outlive the printing, and
// its page count also tells whether a page has begun.
void bind_heading(uint8_t section, ReportHeading& heading) {
  report::bind_print_variable(section, 1, &heading.date);
  report::bind_print_variable(section, 2, &heading.page);
  report::bind_print_variable(section, 3, heading.company_code);
  report::bind_print_variable(section, 4, heading.company_name);
}

void SectionSizes::read(std::initializer_list<uint8_t> sections) {
  for (uint8_t section : sections) {
    int16_t available = 0, current = 0, lines = 0, repeats = 0;
    if (report::section_page_info(run_, section, &available, &current, &lines, &repeats) == 0) {
      lines_[section] = lines;
    }
    available_ = available;
  }
}

bool SectionSizes::fit(int16_t lines) const {
  // With 60 lines available and 58 written, 2 more fit and 3 do not.
  return available_ - run_.page_line_count >= lines;
}

bool start_page_for(report::ReportRun& run, int16_t lines, uint8_t heading_section, const SectionSizes& sizes,
                    ReportHeading& heading) {
  if (heading.page != 0 && sizes.fit(lines)) return false;
  if (heading.page != 0) report::end_page(run);
  // Counted before the heading prints, which shows this number.
  heading.page += 1;
  report::print_section(run, heading_section, 0, report::kModeNormal);
  return true;
}

void print_on_page(report::ReportRun& run, uint8_t section, uint8_t heading_section,
                   const SectionSizes& sizes, ReportHeading& heading) {
  start_page_for(run, sizes.lines(section), heading_section, sizes, heading);
  report::print_section(run, section, 0, report::kModeNormal);
}

void AuditPages::print_fitted(uint8_t section) {
  // Checks only the room, so the first page must already have been started, for example by
  // page_break.
  int16_t lines = sizes_.lines(section);
  if (section == kDeductionDetail) lines += sizes_.lines(kDeductionCaptions);
  if (section == kPayDetail) lines += sizes_.lines(kPayCaptions);
  if (!sizes_.fit(lines)) page_break(section);
  report::print_section(run_, section, 0, report::kModeNormal);
}

void AuditPages::page_break(uint8_t section) {
  if (heading_.page != 0) report::end_page(run_);
  heading_.page += 1;
  report::print_section(run_, kPageHeading, 0, report::kModeNormal);
  if (section == kDeductionDetail) report::print_section(run_, kDeductionCaptions, 0, report::kModeNormal);
  if (section == kPayDetail) report::print_section(run_, kPayCaptions, 0, report::kModeNormal);
}

double add_rounded(double total, double value, uint8_t decimals) {
  // Rounding each time lets small parts add up: 0.005 twice gives 0.01, then 0.02.
  double sum = total + value;
  values::round_decimal(&sum, decimals, values::kRoundHalfUp);
  return sum;
}

void HoursText::set(double hours) {
  audit_format_hours(text, sizeof text, hours, kHoursWidth);
}

}  // namespace audit
