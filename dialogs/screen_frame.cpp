// The screen reset and the header (see screen_frame.h).
#include "dialogs/screen_frame.h"

#include <algorithm>
#include <cstring>

#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/screen_output.h"
#include "dialogs/company_file.h"
#include "files/host_checks.h"
#include "console/station_record.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"

namespace dialogs {
namespace {

constexpr int16_t kHelpHintColumn = 5;
constexpr int16_t kConsoleColumn = 58;
constexpr size_t kTitleBlanks = 23;

bool is_module(const char* module_code, const char* code) {
  return std::strcmp(module_code, code) == 0;
}
bool is_utility_module(const char* module_code) {
  return is_module(module_code, "UTIL") || is_module(module_code, "ZOLN");
}

// The company's name (trailing blanks removed) and header title, from the company
// record in memory; each text ends within its field.
// The most of the company name the rule of row 1 shows (its field in the file is longer).
constexpr int kCompanyNameShown = 60;

struct CompanyHeading {
  char name[company_file::kHeaderTitle - company_file::kCompanyName + 1] = "";
  char title[company_file::kRecordSize - company_file::kHeaderTitle + 1] = "";
};

// A text of the company record up to its terminator, never beyond its field; a
// control character (a damaged file) is shown as a blank, so that the text stays on
// its row.
template <size_t N>
void record_text(const uint8_t* record, size_t offset, char (&text)[N]) {
  const size_t length = ::strnlen(reinterpret_cast<const char*>(record + offset), N - 1);
  for (size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(record[offset + i]);
    text[i] = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  text[length] = '\0';
}

CompanyHeading company_heading() {
  const uint8_t* record = company_record();
  CompanyHeading heading;
  record_text(record, company_file::kCompanyName, heading.name);
  record_text(record, company_file::kHeaderTitle, heading.title);
  for (size_t length = std::strlen(heading.name); length > 0 && heading.name[length - 1] == ' ';) {
    heading.name[--length] = '\0';
  }
  return heading;
}

void clear_whole_screen() {
  console::free_windows();
  console::shadow_recording_level() = 0;
  console::reset_full_screen_shadow();
  if (console::direct_mode()) {
    console::clear_screen(static_cast<int16_t>(console::attribute_word()));
    console::home_cursor();
  } else {
    const std::string_view sequence = console::station_text(console::station::kClearScreen);
    char clear[console::kStationTextSize + 1] = "";
    std::memcpy(clear, sequence.data(), sequence.size());
    clear[sequence.size()] = '\0';
    console::print_at(0, 0, kFrameFlags, "%s", {clear});
  }
  console::shadow_recording_level() = 1;
}

void draw_header() {
  const runtime::ProgramContext& context = runtime::program_context();
  const char horizontal = frame_horizontal_line();
  console::set_attributes(kFrameFlags);
  console::print_at(kUpperRuleRow, 0, kFrameFlags, "%*r", {int{kScreenColumns}, horizontal});
  console::print_at(kLowerRuleRow, 0, kFrameFlags, "%*r", {int{kScreenColumns}, horizontal});
  console::print_at(kLowerRuleRow, kHelpHintColumn, kFrameFlags, "F1=Help");

  const CompanyHeading company = company_heading();
  const char* title = is_module(context.module_code, "UTIL")   ? "Corvantis+ Premier"
                      : is_module(context.module_code, "ZOLN") ? "Corvantis+ Basic"
                                                               : company.title;
  char date[console::station::kDateSize] = "";
  const std::string_view date_of_day =
      console::station_text(console::station::kDateOfDay, console::station::kDateSize);
  std::memcpy(date, date_of_day.data(), std::min(date_of_day.size(), sizeof date - 1));
  char line[kHeaderLineLength + 1];
  format_header_line(title, context.module_code, context.program_number, context.version, date, line);
  console::print_at(kHeaderRow, 0, kFrameFlags, "%s", {line});
  console::print_at(kHeaderRow, centred_column(std::strlen(context.title)), kProgramTitleFlags, "%s",
                    {context.title});

  // The company code of the program (looked up for this console at its start).
  const char* company_code = context.company_code;
  if (runtime::all_blank(company_code) == 0 && std::strcmp(company_code, "00") != 0) {
    // The heading stands within the rule: a name longer than the room (a damaged
    // company file) is cut.
    char heading[kScreenColumns * 3];
    const int16_t length = console::format_text(heading, sizeof heading, " %2s-%.*s ",
                                                {company_code, int{kCompanyNameShown}, company.name});
    console::print_at(kUpperRuleRow, centred_column(static_cast<size_t>(length)), kFrameFlags, "%s",
                      {heading});
  }
  if (is_utility_module(context.module_code)) {
    console::print_at(kUpperRuleRow, kConsoleColumn, kFrameFlags, "Console:%02d", {files::console_number()});
  }
}

}  // namespace

void format_header_line(const char* title, const char* module_code, uint8_t program_number,
                        const char* version, const char* date, char (&line)[kHeaderLineLength + 1]) {
  char blanks[kTitleBlanks + 1];
  std::memset(blanks, ' ', kTitleBlanks);
  blanks[kTitleBlanks] = '\0';
  console::format_text(line, sizeof line, "%-25.25s  %s     Ver.%4.4s%02.2d:%5.5s %8.8s",
                       {title, blanks, module_code, int{program_number}, version, date});
}

int16_t centred_column(size_t length) {
  const size_t half = std::min(length, static_cast<size_t>(kScreenColumns)) / 2;
  return static_cast<int16_t>(kScreenColumns / 2 - half);
}

int16_t screen_reset(ScreenResetMode mode) {
  console::set_attributes(0);
  if (mode != kScreenHeaderOnly) clear_whole_screen();
  if (mode != kScreenClearOnly) draw_header();
  return 0;
}

}  // namespace dialogs
