// The company-code look-up in the application table (see application_table.h).
#include "dialogs/application_table.h"

#include <cstring>

#include "console/field_hooks.h"
#include "dialogs/configuration_files.h"
#include "dialogs/messages.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "files/host_checks.h"
#include "storage/record_file.h"
#include "runtime/program_context.h"

namespace dialogs {

namespace {

// The comparison ends at a terminator or at the field size, so a code that fills the whole field
// needs no terminator.
bool is_module_record(const uint8_t* record, const char* module_code) {
  return std::strncmp(reinterpret_cast<const char*>(record + application_table::kModuleCode), module_code,
                      application_table::kModuleCodeSize) == 0;
}

// The module is not in the table (or the table is missing): said only for the main
// program and the programs of a module, not for a module's menu.
int16_t module_not_in_table(const char* module_code) {
  // The status returned is the same whether or not the message is shown.
  if (console::message_line_flag() == 0 &&
      (std::strcmp(module_code, "ORAX") == 0 || runtime::program_context().program_number != 0)) {
    show_message(kApplicationTableLocation, kModuleNotInTable, "");
  }
  return kModuleNotInTable;
}

// A company code becomes part of file and lock names: the suite's codes are two
// letters or digits, and anything else ("./", a blank, a control byte) is refused.
bool usable_company_code(const uint8_t* code) {
  for (size_t i = 0; i + 1 < application_table::kCompanyCodeSize; ++i) {
    const uint8_t c = code[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

int16_t table_failure(int16_t status) {
  return show_message(kApplicationTableLocation, status, application_table::kName);
}

}  // namespace

int16_t company_code(const char* module_code, char* company_code_out) {
  int16_t handle = -1;
  int16_t status = open_user_file(application_table::kName, 0, &handle);
  if (status == runtime::status::kNotFound) return module_not_in_table(module_code);
  if (status != 0) return table_failure(status);

  files::FileHeader header;
  char path[kConfigurationPathSize];
  user_file_path(application_table::kName, path);
  status = storage::header_read(header, handle, files::name_as_on_disk(path).c_str());
  if (status != 0) {
    files::fs_close(handle);
    return status;
  }
  const int16_t console_number = files::console_number();
  uint8_t record[application_table::kRecordSize];
  for (int32_t record_number = 1; record_number <= header.highest; ++record_number) {
    status = files::fs_read(record, record_number, sizeof record, handle);
    if (status != 0) {
      files::fs_close(handle);
      return table_failure(status);
    }
    if (!is_module_record(record, module_code)) continue;
    files::fs_close(handle);
    if (!console_has_configuration(console_number)) return module_not_in_table(module_code);
    const uint8_t* code = record + application_table::company_code_offset(console_number);
    if (!usable_company_code(code)) return table_failure(kUnusableCompanyCode);
    std::memcpy(company_code_out, code, application_table::kCompanyCodeSize - 1);
    company_code_out[application_table::kCompanyCodeSize - 1] = '\0';
    return 0;
  }
  files::fs_close(handle);
  return module_not_in_table(module_code);
}

}  // namespace dialogs
