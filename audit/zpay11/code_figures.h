// The figures of a workers' compensation code or union entry of file 09 as the two
// listings add them: three groups (periods) of hours, rate, gross, premium, excess and
// limit; the union listing takes the first five of each group. Hours add with the
// audits' hours addition, rates are kept to 5 decimals, the others to 2.
#pragma once

#include <cstdint>

#include "audit/report_pages.h"

namespace audit {

constexpr int kFigureGroups = 3;
constexpr int kCodeFigures = 6;   // per group, in the code listing
constexpr int kUnionFigures = 5;  // per group, in the union listing
constexpr int16_t kFigureFields[kFigureGroups][kCodeFigures] = {
    {247, 248, 249, 250, 93, 90}, {251, 252, 253, 254, 100, 97}, {255, 256, 257, 258, 107, 104}};

struct FigureTotals {
  explicit FigureTotals(int figures_per_group) : per_group(figures_per_group) {}
  int per_group;
  double values[kFigureGroups * kCodeFigures] = {};
  HoursText hours[kFigureGroups];  // the groups' hours as printed

  // Adds the figures of the current record of file 09 (the hours texts follow).
  void add_current(int16_t codes_handle, bool minutes_flag);
  void clear();
};

// Variable i of `section` (counted from 1 across the groups) shows figure i of the
// totals: the hours text for the first figure of a group, the value otherwise.
void bind_figure_totals(uint8_t section, FigureTotals& totals);
// Variables 2 to 4 of a listing's line: the entry's three hours texts.
void bind_entry_hours(uint8_t section, HoursText (&hours)[kFigureGroups]);
// The current record's three hours values as texts.
void set_entry_hours(int16_t codes_handle, HoursText (&hours)[kFigureGroups]);

}  // namespace audit
