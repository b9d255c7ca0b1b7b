// The program table of the payroll module as every overlay executable of the module
// carries it: all programs in table order with the overlay that holds each. An
// executable supplies the entries of the programs it holds itself.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shell/dispatcher.h"

namespace overlays {

struct PayrollRow {
  const char* name;
  const char* overlay;
};

inline constexpr std::array<PayrollRow, 37> kPayrollRows = {{
    {"ZPAY00", "00"}, {"ZPAY01", "00"}, {"ZPAY02", "00"}, {"ZPAY03", "00"}, {"ZPAY04", "00"},
    {"ZPAY05", "00"}, {"ZPAY06", "01"}, {"ZPAY07", "01"}, {"ZPAY08", "01"}, {"ZPAY09", "01"},
    {"ZPAY10", "02"}, {"ZPAY11", "02"}, {"ZPAY12", "04"}, {"ZPAY13", "03"}, {"ZPAY14", "03"},
    {"ZPAY15", "05"}, {"ZPAY16", "04"}, {"ZPAY17", "06"}, {"ZPAY18", "07"}, {"ZPAY19", "08"},
    {"ZPAY20", "08"}, {"ZPAY21", "08"}, {"ZPAY22", "09"}, {"ZPAY23", "07"}, {"ZPAY24", "07"},
    {"ZPAY25", "09"}, {"ZPAY26", "09"}, {"ZPAY27", "11"}, {"ZPAY50", "09"}, {"ZPAY51", "06"},
    {"ZPAY52", "10"}, {"ZPAY53", "10"}, {"ZPAY54", "10"}, {"ZPAY55", "10"}, {"ZPAY56", "11"},
    {"ZPAY57", "10"}, {"ZPAY58", "11"},
}};

struct OwnEntry {
  const char* name;
  shell::ProgramEntry entry;
};

// The module's table with this executable's entries filled in, the rows named in
// `extra_rows` (with their entries) after the module's rows, and the closing record.
inline std::vector<shell::ProgramRecord> payroll_program_table(
    std::initializer_list<OwnEntry> own, std::initializer_list<shell::ProgramRecord> extra_rows) {
  std::vector<shell::ProgramRecord> table;
  for (const PayrollRow& row : kPayrollRows) {
    shell::ProgramEntry entry = nullptr;
    for (const OwnEntry& candidate : own) {
      if (std::strcmp(candidate.name, row.name) == 0) entry = candidate.entry;
    }
    table.push_back({row.name, entry, row.overlay});
  }
  table.insert(table.end(), extra_rows.begin(), extra_rows.end());
  table.push_back({nullptr, nullptr, nullptr});
  return table;
}

}  // namespace overlays
