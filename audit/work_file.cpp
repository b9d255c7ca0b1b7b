// The station work file of the audits (see work_file.h).
#include "audit/work_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/messages.h"
#include "files/file_service.h"
#include "runtime/program_context.h"
#include "shell/startup.h"
#include "runtime/text_helpers.h"
#include "sort/start_sort.h"
#include "sort/work_directory.h"

namespace audit {
namespace {

// Builds the station's file names from the module code, the console number and the work
// directory's prefix, then creates, deletes or sorts the file of that name. The name is worked out
// again from the program context on each call, so that context must not change between the steps
// of one audit. Creation hands back an open handle; the caller adds the keys and closes the file
// before the sort is started on it.
constexpr int16_t kExclusive = 1;
constexpr runtime::MessageLocation kExtractionLocation{0};

// "%s%02dW?.DAT" of the module code and the console.
std::string short_name(char letter) {
  // Four letters, two digits, W, the letter and .DAT come to 12 characters, such as ZPAY07WK.DAT,
  // so 16 bytes leave room for the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "%.4s%02dW%c.DAT", runtime::program_context().module_code,
                static_cast<int>(shell::console_number()) % 100, letter);
  return name;
}

}  // namespace

std::string work_file_short_name() {
  return short_name('K');
}
std::string summary_file_short_name() {
  return short_name('2');
}

int16_t work_file_name(char* name_out) {
  name_out[0] = '\0';
  const runtime::ProgramContext& context = runtime::program_context();
  sort::WorkDirectory found = sort::find_work_directory(context.module_code, context.company_code, false);
  std::string prefix;
  switch (found.failed) {
    case sort::WorkDirectoryStep::Found:
      prefix = found.prefix;
      break;
    case sort::WorkDirectoryStep::Dictionary: {
      const std::string dictionary = std::string(context.module_code) + context.company_code + "FR.DAT";
      dialogs::show_message(kWorkFileLocation, found.status, dictionary.c_str());
      // Leaves the switch with an empty prefix, so the bare short name is still copied out below.
      break;
    }
    case sort::WorkDirectoryStep::PathTable:
      return dialogs::show_message(kWorkFileLocation, found.status, "UTPATHTB.DAT");
  }
  runtime::copy_text_to(name_out, kWorkFileNameSize, (prefix + work_file_short_name()).c_str());
  return 0;
}

int16_t summary_file_name(char* name_out) {
  if (int16_t status = work_file_name(name_out); status != 0) return status;
  const size_t length = std::strlen(name_out);
  // In a name ending ZPAY07WK.DAT the fifth character from the end is the K. The length test keeps
  // the index from going below zero.
  if (length >= 5) name_out[length - 5] = '2';
  return 0;
}

int16_t create_work_file(const void* header, uint16_t header_size, int16_t* handle) {
  *handle = -1;
  char name[kWorkFileNameSize];
  if (int16_t status = work_file_name(name); status != 0) return status;
  if (int16_t status = files::fs_create(name, kExclusive, handle); status != 0) {
    // The result of this delete is dropped, so the message and the caller get the status of the
    // create.
    files::fs_delete(name);
    return dialogs::show_message(kWorkFileLocation, status, work_file_short_name().c_str());
  }
  if (int16_t status = files::fs_write(header, 0, header_size, *handle); status != 0) {
    // A work file without its header would be taken for one ready to print.
    files::fs_close(*handle);
    files::fs_delete(name);
    *handle = -1;
    return dialogs::show_message(kExtractionLocation, status, name);
  }
  return 0;
}

int16_t delete_work_file() {
  char name[kWorkFileNameSize];
  // A blank name also counts as nothing to delete, which keeps it from reaching fs_delete.
  if (work_file_name(name) != 0 || runtime::all_blank(name) != 0) return 0;
  return files::fs_delete(name);
}

int16_t sort_work_file(int32_t key_count, uint16_t key_size, const char* next_program) {
  char name[kWorkFileNameSize];
  if (int16_t status = work_file_name(name); status != 0) return status;
  // Only the first entry is filled; start_sort gets no count, and the second keeps its default
  // values.
  sort::SortJob jobs[2];
  runtime::copy_text_to(jobs[0].data_file, sizeof jobs[0].data_file, name);
  jobs[0].first_record = 1;
  // The end is exclusive: 25 keys are records 1 to 25, so it is 26. Starting at 1 keeps the header
  // in record 0 out of the ordering.
  jobs[0].end_record = key_count + 1;
  jobs[0].record_length = key_size;
  // The key is the whole record, so every byte of it takes part in the order.
  jobs[0].key_length = key_size;
  jobs[0].key_offset = 0;
  runtime::copy_text_to(jobs[0].next_program, sizeof jobs[0].next_program, next_program);
  return sort::start_sort(jobs);
}

}  // namespace audit
