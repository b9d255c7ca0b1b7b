// The figures of file 09's codes and union entries (see code_figures.h).
#include "audit/zpay11/code_figures.h"

#include "audit/audit_files.h"
#include "audit/audit_hours.h"
#include "report/print_layout.h"

namespace audit {
namespace {

constexpr uint8_t kRateDecimals = 5;

}  // namespace

void FigureTotals::add_current(int16_t codes_handle, bool minutes_flag) {
  for (int group = 0; group < kFigureGroups; ++group) {
    for (int k = 0; k < per_group; ++k) {
      // Groups are packed by per_group, not by the array's full width: with 5 figures the second
      // group starts at values[5] and the last three of the 18 slots stay unused; with 6 it starts
      // at values[6].
      double& total = values[group * per_group + k];
      const double figure = field_number(codes_handle, kFigureFields[group][k]);
      if (k == 0) {
        total = audit_add_hours(total, figure, minutes_flag);
      } else {
        total = add_rounded(total, figure, k == 1 ? kRateDecimals : kAmountDecimals);
      }
    }
    hours[group].set(values[group * per_group]);
  }
}

// All 18 slots are cleared whatever per_group is, and the texts are set too, since they do not
// follow the values by themselves.
void FigureTotals::clear() {
  for (double& value : values) value = 0.0;
  for (HoursText& text : hours) text.set(0.0);
}

void bind_figure_totals(uint8_t section, FigureTotals& totals) {
  for (int group = 0; group < kFigureGroups; ++group) {
    for (int k = 0; k < totals.per_group; ++k) {
      const auto variable = static_cast<int16_t>(1 + group * totals.per_group + k);
      // The print keeps these addresses, so `totals` must outlive it. With 6 figures, the third
      // group's hours are variable 1 + 2 * 6 + 0 = 13.
      void* address = k == 0 ? static_cast<void*>(totals.hours[group].text)
                             : static_cast<void*>(&totals.values[group * totals.per_group + k]);
      report::bind_print_variable(section, variable, address);
    }
  }
}

void bind_entry_hours(uint8_t section, HoursText (&hours)[kFigureGroups]) {
  for (int group = 0; group < kFigureGroups; ++group) {
    report::bind_print_variable(section, static_cast<int16_t>(2 + group), hours[group].text);
  }
}

// Call this after the record is read and before its line prints, because the bound texts change
// only here.
void set_entry_hours(int16_t codes_handle, HoursText (&hours)[kFigureGroups]) {
  for (int group = 0; group < kFigureGroups; ++group) {
    hours[group].set(field_number(codes_handle, kFigureFields[group][0]));
  }
}

}  // namespace audit
