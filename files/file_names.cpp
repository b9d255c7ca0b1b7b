// File names of the suite, the directory test and the print layout fall-back (see
// file_names.h). The path table is in path_table.cpp.
#include "files/file_names.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "files/file_service.h"
#include "files/file_service_status.h"
#include "files/storage_messages.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"

namespace files {
namespace {

std::string directory_of(const char* variable) {
  return platform::dos().get_env(variable).value_or("");
}

// printf into a string of any length: a long directory is never cut.
std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up its argument list, so the second pass needs a copy taken
  // beforehand.
  va_copy(again, args);
  // With no buffer and size 0 this only measures. "ZPAY0113.DAT" gives 12, and the buffer below
  // gets 13 bytes for the terminator.
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A failed measurement is negative and counts as 0, which leaves a one-byte buffer and so an
  // empty result.
  std::vector<char> text(static_cast<size_t>(length < 0 ? 0 : length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data());
}

// A name as a writable buffer for the file service (which upper-cases it in place).
struct NameBuffer {
  // Copies the characters, so upper-casing in place never reaches the caller's string. The range
  // has no terminator, hence the added zero.
  explicit NameBuffer(const std::string& name) : text(name.begin(), name.end()) { text.push_back('\0'); }
  char* data() { return text.data(); }
  std::vector<char> text;
};

}  // namespace

std::string user_directory() {
  return directory_of("AUSER");
}
std::string shared_directory() {
  return directory_of("AFILES");
}

std::string data_file_name(const char* prefix, const char* module_code, const char* company_code,
                           int file_number) {
  // The widths pad but do not cut: a two-letter module code gets two leading blanks, a longer one
  // goes in whole, and file number 5 becomes "05".
  return formatted("%s%4s%2s%02d.DAT", prefix, module_code, company_code, file_number);
}

std::string dictionary_file_name(const char* module_code, const char* company_code) {
  return formatted("%s%4s%2sFR.DAT", user_directory().c_str(), module_code, company_code);
}

std::string path_table_file_name() {
  return formatted("%sUTPATHTB.DAT", user_directory().c_str());
}

std::string print_layout_file_name(const char* module_code, const char* company_code) {
  return formatted("%s%4s%2sPL.DAT", user_directory().c_str(), module_code, company_code);
}

std::string default_print_layout_file_name(const char* module_code) {
  return formatted("%s%4s00PL.DAT", shared_directory().c_str(), module_code);
}

std::string screen_format_file_name(const char* module_code) {
  return formatted("%s%4sSCFM.DAT", shared_directory().c_str(), module_code);
}

std::string open_failure_name(const char* module_code, const char* company_code, int file_number) {
  // The number becomes text first so that the pattern below can cut it to two characters. The sign
  // is dropped: -13 gives "13".
  std::string number = formatted("%02d", std::abs(file_number));
  return formatted("%4.4s%2.2s%2.2s.DAT", module_code, company_code, number.c_str());
}

std::string open_failure_dictionary_name(const char* module_code, const char* company_code) {
  return formatted("%4.4s%2.2s%2.2s.DAT", module_code, company_code, "FR");
}

std::string record_error_name(const char* module_code, const char* company_code, int file_number) {
  // There are no widths here, so both codes appear exactly as given, neither padded nor cut.
  return formatted("%s%s%02d.DAT", module_code, company_code, file_number);
}

std::string screen_format_short_name(const char* module_code) {
  return formatted("%4sSCFM.DAT", module_code);
}

int16_t directory_writable(const char* directory) {
  // The name is known in advance and the directory may be writable by others: the
  // file is made new, never through a name that is already there (a link planted
  // there would have its target truncated). A name left there (by a start that was
  // killed, or planted) is removed, not followed, and the file made once more.
  NameBuffer name(formatted("%sQ2YXTF%2d.TMP", directory, fs_station()));
  int16_t handle = platform::dos_create_new(name.data());
  if (handle < 0 && platform::dos_errno() == EEXIST && platform::dos_delete(name.data()) == 0) {
    handle = platform::dos_create_new(name.data());
  }
  if (handle < 0) return -1;
  platform::dos_close(handle);
  fs_delete(name.data());
  return 0;
}

int16_t open_print_layouts(runtime::MessageLocation location, const char* module_code,
                           const char* company_code, int16_t* handle_out, std::string* opened_out) {
  std::string own = print_layout_file_name(module_code, company_code);
  NameBuffer name(own);
  int16_t status = fs_open(name.data(), 0, handle_out);
  if (status == fs_status::kNotFound) {
    const std::string default_name = default_print_layout_file_name(module_code);
    NameBuffer defaults(default_name);
    status = fs_open(defaults.data(), 0, handle_out);
    if (status != 0) storage_message(location, status, defaults.data());
    if (opened_out != nullptr) *opened_out = default_name.substr(default_name.find_last_of("/\\") + 1);
    return status;
  }
  if (opened_out != nullptr) *opened_out = own.substr(own.find_last_of("/\\") + 1);
  if (status != 0) storage_message(location, status, name.data());
  return status;
}

std::string name_as_on_disk(const char* name) {
  std::string resolved;
  if (name == nullptr) return std::string();
  // A name that cannot be resolved is returned as given, so a message still has something to show.
  if (!platform::resolve_dos_path(name, resolved)) return name;
  return resolved;
}

}  // namespace files
