// The report-format dialog (see print_layout.h): the formats of the current program
// listed from the headers of the print layout file, a page of form 2's lines at a
// time, and the number asked for on form 3.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/screen_output.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "files/file_names.h"
#include "files/file_service.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "storage/record_file.h"
#include "forms/screen_formats.h"
#include "report/layout_internal.h"
#include "report/print_layout.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"

namespace report {
namespace {

constexpr uint8_t kListForm = 2;
constexpr uint8_t kAnswerForm = 3;
constexpr int16_t kNumberVariable = 1;
constexpr int16_t kTitleVariable = 2;
constexpr int16_t kAnswerVariable = 1;
constexpr int16_t kHighestFormat = 255;

// The range listed last (nothing listed while lowest is 0).
int16_t lowest_listed = 0;
int16_t highest_listed = 0;

// The header record of format `number` of the current program, into `stored`.
bool format_header(int16_t handle, int32_t records, int16_t number, uint8_t* stored) {
  if (handle < 0 || number < 1 || number > kHighestFormat) return false;
  const uint8_t key[layout_file::kKeySize] = {report_choice().program_number, static_cast<uint8_t>(number), 0,
                                              0, 0};
  return first_record_not_below(handle, 1, records, key, stored) > 0 &&
         std::memcmp(stored, key, sizeof key) == 0;
}

// Shows the formats after `remembered` on the list lines, as many as the form has;
// after a number without a header the next listing starts from the first again.
int16_t list_formats(int16_t handle, int32_t records, int16_t& remembered) {
  int16_t number = 0;
  char title[layout_item::kBottomReserve - layout_item::kTitle + 1] = "";
  forms::bind_variable('S', kListForm, kNumberVariable, &number);
  forms::bind_variable('S', kListForm, kTitleVariable, title);
  lowest_listed = highest_listed = 0;
  const int16_t lines = static_cast<int16_t>(forms::repeat_count(kListForm) + 1);
  uint8_t stored[layout_file::kRecordSize];
  for (int16_t line = 0; line < lines; ++line) {
    const auto candidate = static_cast<int16_t>(std::max<int16_t>(remembered, 0) + 1);
    if (!format_header(handle, records, candidate, stored)) {
      remembered = 0;
      return kNoReportHeader;
    }
    number = candidate;
    runtime::copy_text_to(title, sizeof title, reinterpret_cast<const char*>(stored + layout_item::kTitle));
    forms::show_form_fields(kListForm, line);
    if (lowest_listed == 0) lowest_listed = number;
    highest_listed = number;
    remembered = number;
  }
  return 0;
}

}  // namespace

int16_t choose_report_format(int16_t& remembered) {
  const runtime::ProgramContext& context = runtime::program_context();
  int16_t handle = -1;
  if (files::open_print_layouts(kFormatDialogLocation, context.module_code, context.company_code, &handle) !=
      0) {
    handle = -1;
  }
  files::FileHeader header;
  if (handle >= 0 && storage::header_read(header, handle) != 0) header.highest = 0;
  if (remembered == -1 || lowest_listed == 0) list_formats(handle, header.highest, remembered);
  char answer[8] = "";
  for (;;) {
    console::format_text(answer, sizeof answer, "%d", {int{lowest_listed}});
    forms::bind_variable('S', kAnswerForm, kAnswerVariable, answer);
    int16_t position = 0;
    const int16_t status = forms::enter_form(kAnswerForm, 0, position);
    if (status == forms::kBack) break;
    if (status != 0) continue;
    if (runtime::upper_case_char(answer[0]) == 'R') {
      list_formats(handle, header.highest, remembered);
      continue;
    }
    const int number = std::atoi(answer);
    if (number < lowest_listed || number > highest_listed || lowest_listed == 0) {
      dialogs::show_message(kFormatDialogLocation, runtime::status::kInvalidEntry);
      continue;
    }
    report_choice().report_number = static_cast<uint8_t>(number);
    if (handle >= 0) files::fs_close(handle);
    return 0;
  }
  if (handle >= 0) files::fs_close(handle);
  return forms::kBack;
}

}  // namespace report
