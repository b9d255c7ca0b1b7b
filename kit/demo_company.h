// The demo company: its tables from the demo source (departments, workers'
// compensation codes and unions, pay codes, deductions, names), the employees made
// from them with their deduction entries and the department totals, and the demo
// installation that holds them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/data_files.h"
#include "kit/installation.h"
#include "kit/kit_sources.h"

namespace kit {

// The data records of a company, file by file, in the order they are added; a fresh
// file numbers them 1, 2, 3 ..., which is what their links to each other rely on.
using FieldMap = std::map<uint16_t, FieldValue>;
struct CompanyRecords {
  std::map<uint8_t, std::vector<FieldMap>> files;
};

// Where the demo's records go as they are made: the files wanted, and each record of
// them in the order a fresh file numbers it.
struct DemoSink {
  std::function<bool(uint8_t file)> wants;
  std::function<void(uint8_t file, FieldMap&& fields)> add;
};

struct DemoCompany {
  CompanySetup setup;  // code 01, name, defaults with the capacities for the data
  CompanyRecords records;
};

// Reads the demo source and makes `employees` employees from `seed`.
std::optional<DemoCompany> make_demo_company(const Source& source, const KitSources& kit, int employees,
                                             uint32_t seed, std::string& error);

// The demo installation in `directory`: install with the demo company, its records
// written through the record file manager as they are made (none is kept: the memory
// does not grow with the employees).
std::string make_demo(const KitSources& kit, const std::filesystem::path& directory,
                      const std::filesystem::path& programs, int employees, uint32_t seed);

}  // namespace kit
