// The screen frame (see screen_frame.h): the screen reset with the header line, the
// rules and the company line, the painting of a form's texts, lines and counters and
// of its fields, and the dialogs the field editor and the message window call.
#include "dialogs/screen_frame.h"

#include <cstdio>
#include <cstring>

#include "console/cell_writers.h"
#include "console/console_state.h"
#include "console/field_hooks.h"
#include "console/screen_output.h"
#include "dialogs/calculator.h"
#include "dialogs/company_file.h"
#include "dialogs/exit_line.h"
#include "dialogs/help.h"
#include "dialogs/messages.h"
#include "dialogs/station_record.h"
#include "files/form_entry.h"
#include "files/screen_formats.h"
#include "shell/program_context.h"
#include "shell/startup.h"
#include "shell/text_helpers.h"

namespace dialogs {
namespace {

namespace item = files::form_item;

// Frame items of a form (kinds 0 to 2) beside the field items.
constexpr uint8_t kFormHeader = 0;
constexpr uint8_t kTextItem = 1;
constexpr uint8_t kLineItem = 2;
constexpr uint8_t kFieldItem = 3;
constexpr size_t kHeaderBottomRow = 13;
constexpr size_t kHeaderRightColumn = 14;
constexpr size_t kHighlight = 8;
constexpr size_t kText = 10;          // kind 1
constexpr size_t kStep = 9;           // kind 2
constexpr size_t kEndRow = 10;
constexpr size_t kEndColumn = 11;
constexpr size_t kLineText = 12;
constexpr size_t kCounterWidth = 34;
constexpr size_t kTextCapacity = files::form_item::kSize - kText;
constexpr size_t kLineTextCapacity = kCounterWidth - kLineText;
constexpr int16_t kMissingFormLocation = 39;
constexpr int16_t kMissingFormMessage = 44;
constexpr int16_t kFieldFailureLocation = 37;
constexpr int kTitleGap = 23;

uint8_t highlight_flags(const uint8_t* form_item) {
  return (form_item[kHighlight] == 'H' || form_item[kHighlight] == 'h') ? 1 : 0;
}

// The text of an item, always terminated inside its field.
const char* item_text(uint8_t* form_item, size_t offset, size_t capacity) {
  form_item[offset + capacity - 1] = '\0';
  return reinterpret_cast<const char*>(form_item + offset);
}

void draw_text_item(uint8_t* form_item) {
  char* text = reinterpret_cast<char*>(form_item + kText);
  item_text(form_item, kText, kTextCapacity);
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '|') *c = frame_vertical_line();
    if (*c == '~') *c = frame_horizontal_line();
  }
  console::print_at(form_item[item::kRow], form_item[item::kColumn], highlight_flags(form_item), "%.25s", {text});
}

void draw_line_item(uint8_t* form_item) {
  uint8_t flags = highlight_flags(form_item);
  char* text = reinterpret_cast<char*>(form_item + kLineText);
  item_text(form_item, kLineText, kLineTextCapacity);
  int16_t row = form_item[item::kRow];
  int16_t column = form_item[item::kColumn];
  int16_t end_row = form_item[kEndRow];
  if (row < end_row) {
    if (text[0] == '|') text[0] = frame_vertical_line();
    uint8_t step = form_item[kStep];
    int counter = std::atoi(text);
    // A counter steps down by minus its (negative) step; a line one row at a time.
    int16_t rows_down = step <= 128 ? 1 : static_cast<int16_t>(256 - step);
    for (; row <= end_row; row = static_cast<int16_t>(row + rows_down)) {
      if (step <= 128) {
        console::print_at(row, column, flags, "%s", {text});
      } else {
        console::print_at(row, column, flags, "%*d", {static_cast<int>(form_item[kCounterWidth]), counter++});
      }
    }
    return;
  }
  if (text[0] == '~') text[0] = frame_horizontal_line();
  int16_t width = static_cast<int16_t>(form_item[kEndColumn] - column + 1);
  if (width > 0) console::print_at(row, column, flags, "%*r", {static_cast<int>(width), text[0]});
}

// The header item (kind 0) of a form, or nullptr.
const uint8_t* form_header(int16_t form) {
  int first = files::first_form_item(static_cast<uint8_t>(form));
  if (first < 0) return nullptr;
  for (int index = first;; ++index) {
    const uint8_t* form_item = files::form_item_at(index);
    if (form_item == nullptr || form_item[item::kForm] != form) return nullptr;
    if (form_item[item::kKind] == kFormHeader) return form_item;
  }
}

void clear_for_new_screen() {
  console::free_windows();
  console::shadow_recording_level() = 0;
  console::reset_full_screen_shadow();
  if (console::direct_mode()) {
    console::clear_screen(static_cast<int16_t>(console::attribute_word()));
    console::home_cursor();
  } else {
    console::print_at(0, 0, 4, "%s", {std::string(station_text(station::kClearScreen)).c_str()});
  }
  console::shadow_recording_level() = 1;
}

void draw_header() {
  const shell::ProgramContext& context = shell::program_context();
  char rule = frame_horizontal_line();
  console::set_attributes(4);
  console::print_at(kUpperRuleRow, 0, 4, "%*r", {static_cast<int>(kScreenColumns), rule});
  console::print_at(kLowerRuleRow, 0, 4, "%*r", {static_cast<int>(kScreenColumns), rule});
  console::print_at(kLowerRuleRow, 5, 4, "F1=Help");

  const char* title = reinterpret_cast<const char*>(company_record() + company_file::kHeaderTitle);
  char company_title[company_file::kRecordSize - company_file::kHeaderTitle + 1];
  shell::copy_text_to(company_title, sizeof company_title, title);
  if (std::strcmp(context.module_code, "UTIL") == 0) {
    shell::copy_text_to(company_title, sizeof company_title, "Corvantis+ Premier");
  } else if (std::strcmp(context.module_code, "ZOLN") == 0) {
    shell::copy_text_to(company_title, sizeof company_title, "Corvantis+ Basic");
  }
  char date[station::kDateSize];
  shell::copy_text_to(date, sizeof date, std::string(station_text(station::kDateOfDay, station::kDateSize)).c_str());
  char line[kHeaderLineLength + 1];
  format_header_line(company_title, context.module_code, context.program_number, context.version, date, line);
  console::print_at(kHeaderRow, 0, 4, "%s", {line});
  console::print_at(kHeaderRow, centred_column(std::strlen(context.title)), kProgramTitleFlags, "%s",
                    {context.title});

  char company_name[company_file::kHeaderTitle - company_file::kCompanyName + 1];
  shell::copy_text_to(company_name, sizeof company_name, reinterpret_cast<const char*>(company_record() + company_file::kCompanyName));
  for (size_t end = std::strlen(company_name); end > 0 && company_name[end - 1] == ' '; --end) company_name[end - 1] = '\0';
  if (shell::all_blank(context.company_code) == 0 && std::strcmp(context.company_code, "00") != 0) {
    char company_line[kScreenColumns + 1];
    console::format_text(company_line, sizeof company_line, " %2s-%s ", {context.company_code, company_name});
    console::print_at(kUpperRuleRow, centred_column(std::strlen(company_line)), 4, "%s", {company_line});
  }
  if (std::strcmp(context.module_code, "UTIL") == 0 || std::strcmp(context.module_code, "ZOLN") == 0) {
    console::print_at(kUpperRuleRow, 58, 4, "Console:%02d", {static_cast<int>(shell::console_number())});
  }
}

// Walks the field items of one occurrence of a form.
template <typename EachField>
int16_t for_each_form_field(int16_t form, int16_t occurrence, EachField each_field) {
  int16_t row_offset = 0;
  int16_t column_offset = 0;
  int first = -1;
  int16_t status = files::repeat_offsets(static_cast<uint8_t>(form), occurrence, &row_offset, &column_offset, &first);
  if (status != 0) return status;
  for (int index = first; index >= 0; ++index) {
    const uint8_t* form_item = files::form_item_at(index);
    if (form_item == nullptr || form_item[item::kForm] != form || form_item[item::kKind] != kFieldItem) break;
    each_field(form_item, row_offset, column_offset);
  }
  return 0;
}

}  // namespace

void format_header_line(const char* title, const char* module_code, uint8_t program_number,
                        const char* version, const char* date, char (&line)[kHeaderLineLength + 1]) {
  console::format_text(line, sizeof line, "%-25.25s  %s     Ver.%4.4s%02.2d:%5.5s %8.8s",
                       {title, std::string(kTitleGap, ' ').c_str(), module_code, static_cast<int>(program_number),
                        version, date});
}

int16_t centred_column(size_t length) { return static_cast<int16_t>(40 - static_cast<int16_t>(length / 2)); }

int16_t screen_reset(int16_t mode) {
  install_field_dialogs();
  if (mode > 0) {
    blank_form_rectangle(mode);
    return 0;
  }
  console::set_attributes(0);
  if (mode != kScreenHeaderOnly) clear_for_new_screen();
  if (mode != kScreenClearOnly) draw_header();
  return 0;
}

void blank_form_rectangle(int16_t form) {
  const uint8_t* header = form_header(form);
  if (header == nullptr) return;
  int16_t width = static_cast<int16_t>(header[kHeaderRightColumn] - header[item::kColumn] + 1);
  if (width <= 0) return;
  for (int16_t row = header[item::kRow]; row <= header[kHeaderBottomRow]; ++row) {
    console::print_at(row, header[item::kColumn], 0, "%*r", {static_cast<int>(width), ' '});
  }
}

int16_t paint_form(int16_t form) {
  int first = files::first_form_item(static_cast<uint8_t>(form));
  if (first < 0) return show_message(kMissingFormLocation, kMissingFormMessage, "");
  for (int index = first;; ++index) {
    uint8_t* form_item = files::form_item_at(index);
    if (form_item == nullptr || form_item[item::kForm] != form || form_item[item::kKind] > kLineItem) break;
    if (form_item[item::kKind] == kTextItem) draw_text_item(form_item);
    if (form_item[item::kKind] == kLineItem) draw_line_item(form_item);
  }
  return 0;
}

int16_t show_form_fields(int16_t form, int16_t occurrence) {
  return for_each_form_field(form, occurrence, [](const uint8_t* form_item, int16_t rows, int16_t columns) {
    int16_t status = files::show_field(form_item, rows, columns);
    if (status != 0) show_message(kFieldFailureLocation, status, "");
  });
}

int16_t blank_form_fields(int16_t form, int16_t occurrence) {
  return for_each_form_field(form, occurrence, [](const uint8_t* form_item, int16_t rows, int16_t columns) {
    console::print_at(static_cast<int16_t>(form_item[item::kRow] + rows),
                      static_cast<int16_t>(form_item[item::kColumn] + columns), 1, "%*r",
                      {static_cast<int>(form_item[item::kWidth]), ' '});
  });
}

void install_field_dialogs() {
  console::set_calculator_hook(calculator);
  console::set_exit_line_hook(exit_line);
  message_hooks().system_help = [](char data_code) { help(0, 0, data_code, 0); };
}

}  // namespace dialogs
