// Show message: a numbered message from the cache or the message file, shown as
// stream text before the console is open, in the message window (form "W", or while
// a window is open) or on the message line; a fatal message ends the program. Also
// the display the storage message seam reports to.
#include "dialogs/messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/field_hooks.h"
#include "console/keyboard.h"
#include "console/screen_output.h"
#include "dialogs/message_file.h"
#include "console/station_record.h"
#include "files/file_service.h"
#include "files/storage_messages.h"
#include "runtime/arena.h"
#include "runtime/fatal_exit.h"
#include "runtime/program_context.h"

namespace dialogs {
namespace {

constexpr const char* kFallbackText = "Please refer to manual for error description.";
constexpr int16_t kMessageRow = 23;
constexpr uint8_t kMessageFlags = 2;
constexpr char kBell = 7;
// A window line: 60 characters and a terminator.
constexpr int kWindowLineSize = 61;
constexpr int kWindowLineWidth = 60;
// The separator and the identification line that follow the text in the window.
constexpr int kTrailerLines = 2;

// "%s%02d:%5s:%d/%d%c-%-58.58s": module, program number, version, location, code,
// type character (none for 0) and the record's text as stored.
void identification_text(char* out, size_t capacity, int16_t location, int16_t code,
                         const MessageRecord& record) {
  const runtime::ProgramContext& program = runtime::program_context();
  if (record.type() != 0) {
    console::format_text(out, capacity, "%s%02d:%5s:%d/%d%c-%-58.58s",
                         {program.module_code, program.program_number, program.version, location, code,
                          record.type(), record.text()});
  } else {
    console::format_text(
        out, capacity, "%s%02d:%5s:%d/%d-%-58.58s",
        {program.module_code, program.program_number, program.version, location, code, record.text()});
  }
}

// "Message Number:%3d/%3d%c:   Program:%s%02d:    Version:%s:" in 60 columns.
void identification_line(char* out, int16_t location, int16_t code, const MessageRecord& record) {
  const runtime::ProgramContext& program = runtime::program_context();
  char line[2 * kWindowLineSize];
  if (record.type() != 0) {
    console::format_text(
        line, sizeof line, "Message Number:%3d/%3d%c:   Program:%s%02d:    Version:%s:",
        {location, code, record.type(), program.module_code, program.program_number, program.version});
  } else {
    console::format_text(line, sizeof line, "Message Number:%3d/%3d:   Program:%s%02d:    Version:%s:",
                         {location, code, program.module_code, program.program_number, program.version});
  }
  console::format_text(out, kWindowLineSize, "%-60.60s", {line});
}

// Before the console is open: stream text, and one key.
void show_as_stream(const char* identification) {
  console::print_text("\n\a%s\nPress Press RTN To Continue:", {identification});
  console::read_whole_key();
}

void show_on_message_line(const char* identification) {
  console::set_attributes(kMessageFlags);
  console::clear_line(kMessageRow);
  console::print_at(kMessageRow, 0, kMessageFlags, "\a%s", {identification});
}

// A line formatted with the caller's text, as long as it comes out (a path can be long).
constexpr size_t kFormattedLineSize = 256;

// Splits a formatted line into window lines of 60 characters: a long one goes on in
// the next line, broken after a separator of a path or at a blank where there is one
// in the second half of the line.
void wrap_line(const std::string& line, std::vector<std::string>& out) {
  std::string rest = line;
  while (rest.size() > static_cast<size_t>(kWindowLineWidth)) {
    size_t cut = rest.find_last_of("/\\ ", kWindowLineWidth - 1);
    cut = cut == std::string::npos || cut < static_cast<size_t>(kWindowLineWidth / 2) ? kWindowLineWidth
                                                                                      : cut + 1;
    out.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
  }
  out.push_back(rest);
}

// The window form: the record's lines formatted with the caller's text (continuation
// lines read from the open file, never more than the record's line count), each in as
// many window lines as it needs, the separator and the identification line. False when
// the arena has no room.
bool show_in_window(int16_t location, int16_t code, const char* argument, const MessageRecord& record,
                    int16_t file) {
  std::vector<std::string> shown;
  char formatted[kFormattedLineSize];
  console::format_text(formatted, sizeof formatted, record.text(), {argument});
  wrap_line(formatted, shown);
  int filled = 1;
  MessageRecord line = record;
  while (line.next_line() != 0 && file >= 0 && filled < record.line_count()) {
    if (read_message_record(file, line.next_line(), line) != 0) break;
    console::format_text(formatted, sizeof formatted, line.text(), {argument});
    wrap_line(formatted, shown);
    ++filled;
  }
  const int lines = std::max(static_cast<int>(shown.size()), record.line_count());
  runtime::FarPtr block =
      runtime::arena_alloc(static_cast<uint16_t>(kWindowLineSize * (lines + kTrailerLines)));
  if (block == runtime::kNullFar) return false;
  char* text = reinterpret_cast<char*>(runtime::arena_data(block));
  std::memset(text, 0, static_cast<size_t>(kWindowLineSize) * (lines + kTrailerLines));
  for (size_t i = 0; i < shown.size(); ++i) {
    console::format_text(text + kWindowLineSize * i, kWindowLineSize, "%s", {shown[i].c_str()});
  }
  char separator[kWindowLineSize];
  console::format_text(separator, sizeof separator, "%60r",
                       {static_cast<char>(console::station_byte(console::station::kHorizontalLine))});
  console::format_text(text + kWindowLineSize * lines, kWindowLineSize, "%-60.60s", {separator});
  identification_line(text + kWindowLineSize * (lines + 1), location, code, record);

  console::put_char(kBell);
  console::discard_waiting_keys();
  message_window(static_cast<int16_t>(lines + kTrailerLines), kMessageFlags, text);
  runtime::arena_free(block);
  return true;
}

// Shows one record (`file` is the open message file for continuation lines, or -1).
void show_record(int16_t location, int16_t code, const char* argument, const MessageRecord& record,
                 int16_t file) {
  char identification[160];
  identification_text(identification, sizeof identification, location, code, record);
  if (runtime::console_open_flag() == 0) {
    show_as_stream(identification);
  } else if (!((record.form() == kWindowForm || console::current_window_number() > 0) &&
               show_in_window(location, code, argument, record, file))) {
    show_on_message_line(identification);
  }
  console::message_line_flag() = 1;
}

// A message that cannot be read: the fall-back text, then the continue prompt.
int16_t show_fallback(int16_t location, int16_t code, const char* argument) {
  show_record(location, code, argument, text_only_record(kFallbackText), -1);
  continue_prompt();
  return code;
}

}  // namespace

int16_t show_message(runtime::MessageLocation at, int16_t code, const char* text) {
  const int16_t location = at.number;
  if (code == 0 || console::message_line_flag() != 0) return code;
  const char* argument = text != nullptr ? text : "";
  if (const MessageRecord* cached = cached_message(code)) {
    show_record(location, code, argument, *cached, -1);
    if (cached->type() == kFatalType) runtime::fatal_exit(0);
    return code;
  }
  int16_t file = -1;
  if (open_message_file(&file) != 0) return show_fallback(location, code, argument);
  // The header is read here without the record manager's own failure message: that
  // message would be shown through this same file and come back here for ever.
  int32_t highest = 0;
  MessageRecord record;
  if (read_highest_code(file, &highest) != 0 || code < 1 || code > highest ||
      read_message_record(file, code, record) != 0) {
    files::fs_close(file);
    return show_fallback(location, code, argument);
  }
  show_record(location, code, argument, record, file);
  files::fs_close(file);
  if (record.type() == kFatalType) runtime::fatal_exit(0);
  return code;
}

void connect_message_display() {
  files::connect_message_display([](runtime::MessageLocation location, int16_t status,
                                    const char* text) { show_message(location, status, text); },
                                 unknown_error_prompt);
}

}  // namespace dialogs
