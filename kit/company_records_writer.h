// Writes a company's data records into its laid-out files through the framework's
// record file manager: the files opened through the company's data dictionary, each
// record added with record_op, so that headers, free-record hints and every automatic
// index are kept as the programs keep them.
#pragma once

#include <filesystem>
#include <string>

#include "kit/demo_company.h"
#include "kit/dictionary.h"

namespace kit {

// `user` is the AUSER directory of the installation being built (its dictionary and
// path table name the files). "" or what failed.
std::string write_company_records(const CompanyRecords& records, const Dictionary& dictionary,
                                  const std::string& module, const std::string& company,
                                  const std::filesystem::path& user);

}  // namespace kit
