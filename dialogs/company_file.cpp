// The company file's records and the company header in memory (see company_file.h).
#include "dialogs/company_file.h"

#include <cstring>

#include "console/screen_output.h"
#include "dialogs/configuration_files.h"

namespace dialogs {

namespace {
uint8_t header_in_memory[company_file::kRecordSize];

constexpr const char* kUtilityCompanyName = "Velmo Systems, Inc.";

// The utility modules (UTIL, and ZOLN's utility part) end in "IL".
bool is_utility_module(const char* module_code) {
  return std::strlen(module_code) >= 4 && module_code[2] == 'I' && module_code[3] == 'L';
}
}  // namespace

std::string company_file_name(const char* module_code, const char* company_code) {
  char name[kConfigurationPathSize];
  console::format_text(name, sizeof name, "%4s%2sDS.DAT", {module_code, company_code});
  return name;
}

int16_t read_company_record(const char* module_code, const char* company_code, int32_t record_number,
                            uint8_t (&record_out)[company_file::kRecordSize], bool* opened) {
  return read_user_record(company_file_name(module_code, company_code).c_str(), record_number,
                          company_file::kRecordSize, record_out, opened);
}

uint8_t* company_record() {
  return header_in_memory;
}

int16_t load_company_header(const char* module_code, const char* company_code) {
  std::memset(header_in_memory, 0, sizeof header_in_memory);
  if (is_utility_module(module_code)) {
    std::memcpy(header_in_memory + company_file::kCompanyCode, "00", 3);
    std::memcpy(header_in_memory + company_file::kCompanyName, kUtilityCompanyName,
                std::strlen(kUtilityCompanyName) + 1);
    return 0;
  }
  if (std::strcmp(company_code, "00") == 0) return 0;
  const int16_t status =
      read_company_record(module_code, company_code, company_file::kHeaderRecord, header_in_memory);
  if (status != 0) {
    std::memset(header_in_memory, 0, sizeof header_in_memory);
    return status;
  }
  // The texts of the record are read in place by the screen header: whatever the file
  // holds, each ends inside the record.
  header_in_memory[company_file::kCompanyCodeSize - 1] = '\0';
  header_in_memory[company_file::kHeaderTitle - 1] = '\0';
  header_in_memory[company_file::kRecordSize - 1] = '\0';
  return 0;
}

}  // namespace dialogs
