// The job writer (see start_sort.h).
#include "sort/start_sort.h"

#include <cstring>
#include <vector>

#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "files/file_service.h"
#include "shell/dispatcher.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/system_record.h"
#include "sort/work_directory.h"

namespace sort {
namespace {

// Hands a list of sort requests to the sort program through a file: start_sort gets the directory
// from job_directory, creates the station's job file, writes one encoded record per request, names
// the sort as next program and leaves. It returns only when a step failed. The sort calls
// job_directory too, so both sides build the same path from the same codes.
constexpr int16_t kExclusive = 1;

int16_t report(int16_t status, const std::string& name) {
  return dialogs::show_message(kJobFileLocation, status, (" - " + name).c_str());
}

}  // namespace

int16_t job_directory(const char* module_code, const char* company_code, bool wait_while_in_use,
                      std::string& prefix_out) {
  // Cleared first, so a caller's old value cannot survive a path that finds no directory.
  prefix_out.clear();
  // Both sides name no directory for company "00", so they always meet.
  if (std::strcmp(company_code, "00") == 0) return 0;
  WorkDirectory found = find_work_directory(module_code, company_code, wait_while_in_use);
  switch (found.failed) {
    case WorkDirectoryStep::Found:
      prefix_out = found.prefix;
      return 0;
    case WorkDirectoryStep::Dictionary:
      report(found.status, dictionary_short_name(module_code, company_code));
      // A dictionary failure is shown but still counts as success with an empty prefix, so the job
      // file name then carries no directory.
      return 0;
    case WorkDirectoryStep::PathTable:
      return report(found.status, "UTPATHTB.DAT");
  }
  return 0;
}

int16_t start_sort(const SortJob* requests) {
  const runtime::ProgramContext& context = runtime::program_context();
  std::string prefix;
  if (int16_t status = job_directory(context.module_code, context.company_code, true, prefix); status != 0) {
    return status;
  }
  const std::string short_name = job_file_name(shell::console_number());
  const std::string full_name = prefix + short_name;
  std::vector<char> name(full_name.begin(), full_name.end());
  name.push_back('\0');
  int16_t handle = -1;
  if (int16_t status = files::fs_create(name.data(), kExclusive, &handle); status != 0) {
    return report(status, short_name);
  }
  // The caller must end the array with an entry whose data_file is empty; that entry is not
  // written.
  for (int32_t record = 0; requests[record].data_file[0] != '\0'; ++record) {
    uint8_t bytes[job_layout::kSize];
    encode_sort_job(requests[record], bytes);
    if (int16_t status = files::fs_write(bytes, record, job_layout::kSize, handle); status != 0) {
      // Closed before the delete, so no partly written job list stays behind.
      files::fs_close(handle);
      files::fs_delete(name.data());
      return report(status, short_name);
    }
  }
  if (int16_t status = files::fs_close(handle); status != 0) {
    files::fs_delete(name.data());
    return report(status, short_name);
  }
  // Release number 2 gives SORT0002.OVR.
  console::format_text(runtime::next_program_name(), runtime::kNextProgramSize, "SORT00%02d.OVR",
                       {static_cast<int>(runtime::system_record().release_number)});
  shell::leave_program();
}

}  // namespace sort
