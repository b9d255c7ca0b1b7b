// File names and the path table: data file names from module, company and file
// number, the directories they lie in (AUSER, AFILES, or a path-table prefix), the
// short names shown in messages, directory prefixes by path code, the print layout
// file with its company-00 fall-back, and the directory test of the start-up.
//
// A record of the path table "UTPATHTB.DAT":
//
//   Offset  Size  Field
//   0       52    directory prefix of the path code, at most 51 characters
#pragma once

#include <cstdint>
#include <string>

#include "runtime/message_location.h"
#include "runtime/program_context.h"

namespace files {

// The directory named by AUSER or AFILES, read each time; empty when unset. The value
// is used unchanged, so it carries its own trailing separator.
std::string user_directory();
std::string shared_directory();

// "%s%4s%2s%02d.DAT": a module's data file behind its path-table prefix.
std::string data_file_name(const char* prefix, const char* module_code, const char* company_code,
                           int file_number);
// "%s%4s%2sFR.DAT" in AUSER: the data dictionary of a module and company.
std::string dictionary_file_name(const char* module_code, const char* company_code);
// "%sUTPATHTB.DAT" in AUSER.
std::string path_table_file_name();
// "%s%4s%2sPL.DAT" in AUSER, and the defaults "%s%4s00PL.DAT" in AFILES.
std::string print_layout_file_name(const char* module_code, const char* company_code);
std::string default_print_layout_file_name(const char* module_code);
// "%s%4sSCFM.DAT" in AFILES.
std::string screen_format_file_name(const char* module_code);

// Short names of messages (no directory). "%4.4s%2.2s%2.2s.DAT" with the file number
// as "%02d" of its absolute value, or with "FR": failed opening of a program's files.
std::string open_failure_name(const char* module_code, const char* company_code, int file_number);
std::string open_failure_dictionary_name(const char* module_code, const char* company_code);
// "%s%s%02d.DAT": a failed record operation.
std::string record_error_name(const char* module_code, const char* company_code, int file_number);
// "%4sSCFM.DAT": the screen formats could not be opened.
std::string screen_format_short_name(const char* module_code);

// A path as a message shows it: every part that exists in the case it has on disk (the
// file service upper-cases the names it opens, the disk need not), the rest as given.
std::string name_as_on_disk(const char* name);

// The system builds its paths in 80-byte buffers: a directory of the environment
// (AUSER, APROGS, AFILES) and the longest file name it is given ("UTCONFIG.DAT",
// "ZPAY0202.EXE") must fit with the terminator.
constexpr int kLongestFileName = 12;
constexpr int kLongestDirectory = runtime::kFileNameBufferSize - 1 - kLongestFileName;

// The width of a path-table record, and of the prefix with its terminator.
constexpr int kPathRecordSize = 52;

// 0 and the prefix of the code (at most 51 characters and a zero, so prefix_out needs
// 52 bytes), -1 if the code is 0 or beyond the highest record in use, or a file
// service status (shown as a message at location 87).
int16_t path_lookup(int16_t code, char* prefix_out);
// 0 if a file can be created in the directory, -1 if not.
int16_t directory_writable(const char* directory);

// Opens the print layouts of a module and company shared: the company's file in
// AUSER, or, when that does not exist, the company-00 defaults in AFILES. A failure
// is reported through the storage message seam with the caller's location, the status
// and the file name, and returned.
// `opened_out`, when given, receives the name (without its directory) of the file
// opened, for the messages of later reads.
int16_t open_print_layouts(runtime::MessageLocation location, const char* module_code,
                           const char* company_code, int16_t* handle_out, std::string* opened_out = nullptr);

}  // namespace files
