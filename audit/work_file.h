// The station work file of the audits: its name "%s%02dWK.DAT" (module code, console)
// in the work directory, the work-order summary file beside it ("...W2.DAT"), the
// creation with the header as record 0, the deletion, and the start of the sort of
// its keys. Failures are shown at location 96 with the short name of the file
// concerned (unless messages are switched off) and returned; each function names the
// files of the running program's module and company.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/message_location.h"

namespace audit {

constexpr runtime::MessageLocation kWorkFileLocation{96};
constexpr int kWorkFileNameSize = 80;

// 0 and the full name, or the status when the work directory's path could not be
// built (the name is then empty). A dictionary that cannot be read leaves the name
// without a directory (shown, but 0).
int16_t work_file_name(char* name_out /* kWorkFileNameSize */);
// The same name with the letter before ".DAT" made '2'.
int16_t summary_file_name(char* name_out /* kWorkFileNameSize */);
// Both names without their directory ("ZPAY04WK.DAT", "ZPAY04W2.DAT"), as messages
// show them.
std::string work_file_short_name();
std::string summary_file_short_name();

// Creates the work file exclusively (emptying an old one), writes `header` as record
// 0 of header_size bytes and leaves the file open in *handle. A failed create deletes
// the name; a failed header write closes and deletes the file. 0 or the status.
int16_t create_work_file(const void* header, uint16_t header_size, int16_t* handle);

// Deletes the station's work file, if its name can be built: 0, or the status of a
// delete that failed (not shown).
int16_t delete_work_file();

// The last step of an extraction: the sort of keys 1 .. key_count of the (closed) work
// file, each key_size bytes long, after which the sort starts `next_program`
// ("PZPAY10"). Does not return unless the job file could not be written (its status).
int16_t sort_work_file(int32_t key_count, uint16_t key_size, const char* next_program);

}  // namespace audit
