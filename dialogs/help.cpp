// Help (see help.h): the AHELP window with the four values, the choice of the help
// file, the search of the text's first line by key, and its lines in the message
// window.
#include "dialogs/help.h"

#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "storage/record_file.h"
#include "storage/sorted_find.h"
#include "platform/dos_system.h"
#include "runtime/arena.h"
#include "runtime/program_context.h"

namespace dialogs {
namespace {

constexpr runtime::MessageLocation kLocation{149};
// The search for a text's first line: a text that is not there is no message (status
// 0 shows nothing), a failed read is shown at location 0.
constexpr runtime::MessageLocation kSearchLocation{0};
constexpr int16_t kQuietNotFound = 0;
constexpr int16_t kOutOfMemory = 26;
constexpr uint8_t kWindowFlags = 16;
constexpr int16_t kEscape = 27;

std::string environment(const char* name) {
  return platform::dos().get_env(name).value_or(std::string());
}

// The four values in a window, until escape.
int16_t show_help_values(uint8_t program, uint8_t section, char data_code, int16_t data_number) {
  if (console::open_window(8, 10, 7, 60, kWindowFlags) != 0) return -1;
  console::print_at(1, 1, kWindowFlags, "Help for application:%s:", {runtime::program_context().module_code});
  console::print_at(2, 1, kWindowFlags, "         Program:%d:", {int{program}});
  console::print_at(3, 1, kWindowFlags, "         Section:%d:", {int{section}});
  console::print_at(4, 1, kWindowFlags, "   Data or Value:%c:", {data_code});
  console::print_at(5, 1, kWindowFlags, "     Data Number:%d:", {int{data_number}});
  console::print_at(6, 1, kWindowFlags, "<ESC>=Quit");
  console::move_to(6, 59);
  for (;;) {
    char no_field[2] = "";
    int16_t key = console::edit_field(6, 59, kWindowFlags, 0, no_field);
    if (key == console::kKeyEscape || key == kEscape) break;
  }
  console::close_window();
  return 0;
}

// "%-60.60s" of a record's text, which need not be terminated in the file.
void shown_line(const uint8_t* record, char* line) {
  char text[kHelpTextLength + 1];
  std::memcpy(text, record + kHelpText, kHelpTextLength);
  text[kHelpTextLength] = '\0';
  console::format_text(line, kHelpShownLineSize, "%-60.60s", {text});
}

// The lines of the text found at record `first`, in the message window.
int16_t show_help_text(int16_t handle, int32_t first, const uint8_t* record, bool standard_keys,
                       char* file_name) {
  // A count of 0 in the file still has the one line that was found.
  const int16_t line_count = record[kHelpLineCount] != 0 ? record[kHelpLineCount] : 1;
  runtime::FarPtr block = runtime::arena_alloc(static_cast<uint16_t>(line_count * kHelpShownLineSize));
  if (block == runtime::kNullFar) {
    files::fs_close(handle);
    return show_message(kLocation, kOutOfMemory, files::name_as_on_disk(file_name).c_str());
  }
  char* lines = reinterpret_cast<char*>(runtime::arena_data(block));
  shown_line(record, lines);
  int16_t lines_read = 1;
  uint8_t next[kHelpRecordLength];
  while (lines_read < line_count &&
         files::fs_read(next, first + lines_read, kHelpRecordLength, handle) == 0) {
    shown_line(next, lines + lines_read * kHelpShownLineSize);
    ++lines_read;
  }
  message_window(static_cast<int16_t>(standard_keys ? -lines_read : lines_read), kWindowFlags, lines);
  runtime::arena_free(block);
  files::fs_close(handle);
  return 0;
}

}  // namespace

int16_t help(uint8_t program, uint8_t section, char data_code, int16_t data_number) {
  if (platform::dos().get_env("AHELP").has_value()) {
    return show_help_values(program, section, data_code, data_number);
  }

  const bool module_file = program != 0 || section != 0 || data_number != 0 || data_code == kHelpModuleMenu;
  char file_name[runtime::kFileNameBufferSize];
  if (module_file) {
    console::format_text(file_name, sizeof file_name, "%s%sHELP.DAT",
                         {environment("AFILES").c_str(), runtime::program_context().module_code});
  } else {
    console::format_text(file_name, sizeof file_name, "%sUTILHELP.DAT", {environment("AFILES").c_str()});
  }

  int16_t handle = -1;
  int16_t status = files::fs_open(file_name, 0, &handle);
  if (status != 0) return show_message(kLocation, status, files::name_as_on_disk(file_name).c_str());
  files::FileHeader header;
  status = storage::header_read(header, handle, files::name_as_on_disk(file_name).c_str());
  if (status != 0) {
    files::fs_close(handle);
    return status;
  }

  uint8_t key[kHelpKeyLength] = {};
  key[kHelpKeyProgram] = program;
  key[kHelpKeySection] = section;
  key[kHelpKeyCode] = static_cast<uint8_t>(data_code);
  key[kHelpKeyZero] = 0;
  key[kHelpKeyNumber] = static_cast<uint8_t>(static_cast<uint16_t>(data_number) >> 8);
  key[kHelpKeyNumber + 1] = static_cast<uint8_t>(data_number & 0xFF);
  key[kHelpKeyLine] = 1;
  uint8_t record[kHelpRecordLength];
  int32_t found = storage::sorted_find(1, header.highest, key, kHelpKeyLength, record, kHelpRecordLength, 0,
                                       handle, kSearchLocation, kQuietNotFound);
  if (found <= 0) {
    files::fs_close(handle);
    return -1;
  }
  const bool standard_keys = !module_file && data_code == kHelpStandardKeys;
  return show_help_text(handle, found, record, standard_keys, file_name);
}

}  // namespace dialogs
