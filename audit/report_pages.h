// What the audits' reports share when they print: the page heading's values (today's
// date, the page number, the company's code and name), the line counts of the layout's
// sections read before printing, the test whether sections still fit on the page, and
// the totals' arithmetic (amounts rounded after every addition).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "report/output_device.h"

namespace audit {

// The values of a page heading, bound to its variables 1 to 4.
struct ReportHeading {
  double date = 0.0;  // day number
  double page = 0.0;  // pages begun; 0 before the first
  char company_code[3] = "";
  char company_name[41] = "";
};
// Binds the heading's values to variables 1 to 4 of `section`.
void bind_heading(uint8_t section, ReportHeading& heading);

// The lines of the layout's sections, read once before a report prints, and the room
// left on the run's page (page length less bottom reserve, less the lines written).
class SectionSizes {
 public:
  explicit SectionSizes(const report::ReportRun& run) : run_(run) {}
  void read(std::initializer_list<uint8_t> sections);
  // The section's lines; 0 for a section that is not in the layout (or not read).
  int16_t lines(uint8_t section) const { return lines_[section]; }
  // Whether `lines` more lines fit on the run's current page.
  bool fit(int16_t lines) const;

 private:
  const report::ReportRun& run_;
  int16_t available_ = 0;
  std::array<int16_t, 256> lines_{};
};

// Starts a new page of the run when none is begun yet or `lines` no longer fit: ends
// the page begun, counts the new one and prints `heading_section` on it. Whether it did.
bool start_page_for(report::ReportRun& run, int16_t lines, uint8_t heading_section, const SectionSizes& sizes,
                    ReportHeading& heading);
// Prints `section`, on a new page (above) when it is the first or does not fit.
void print_on_page(report::ReportRun& run, uint8_t section, uint8_t heading_section,
                   const SectionSizes& sizes, ReportHeading& heading);

// The pages of the two audits: section 4 heads every page, and a detail line (8 for a
// deduction line, 9 for a pay line) needs room for its captions (6 or 7) as well and,
// when it breaks the page, brings them along under the heading.
class AuditPages {
 public:
  AuditPages(report::ReportRun& run, const SectionSizes& sizes, ReportHeading& heading)
      : run_(run), sizes_(sizes), heading_(heading) {}
  // Prints the section, after a page break when it no longer fits.
  void print_fitted(uint8_t section);
  // Ends the page begun (if any), counts the next and prints its heading, and the
  // captions when `section` is a detail line.
  void page_break(uint8_t section);

  // The end of an employee's group of lines of one kind: the totals of its pay lines
  // (section 11, the hours into `hours_text`) and of its deduction lines (section 13)
  // print when the group counted at least `least_lines` of them; printed or not, the
  // group's totals start again from zero.
  template <typename Totals, typename HoursTextT>
  void end_group(Totals& group, HoursTextT& hours_text, int32_t least_lines) {
    if (group.pay_lines >= least_lines) {
      hours_text.set(group.hours);
      print_fitted(kPayGroupTotals);
    }
    if (group.deduction_lines >= least_lines) print_fitted(kDeductionGroupTotals);
    group = Totals{};
  }

  static constexpr uint8_t kPageHeading = 4;
  static constexpr uint8_t kDeductionCaptions = 6;
  static constexpr uint8_t kPayCaptions = 7;
  static constexpr uint8_t kDeductionDetail = 8;
  static constexpr uint8_t kPayDetail = 9;
  static constexpr uint8_t kPayGroupTotals = 11;
  static constexpr uint8_t kDeductionGroupTotals = 13;
  static constexpr uint8_t kReportTotals = 14;

 private:
  report::ReportRun& run_;
  const SectionSizes& sizes_;
  ReportHeading& heading_;
};

// total + value, rounded to `decimals` (half up): every amount total is kept so.
double add_rounded(double total, double value, uint8_t decimals);
constexpr uint8_t kAmountDecimals = 2;
constexpr uint8_t kUnitDecimals = 3;

// The width of the hours texts the reports print.
constexpr int kHoursWidth = 12;
// An hours value as the reports print it (kHoursWidth characters and the terminator).
struct HoursText {
  char text[kHoursWidth + 8] = "";
  void set(double hours);
};

}  // namespace audit
