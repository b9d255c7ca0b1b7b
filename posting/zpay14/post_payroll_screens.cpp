// The screens of Post Payroll (see post_payroll_screens.h).
#include "posting/zpay14/post_payroll_screens.h"

#include "dialogs/screen_frame.h"
#include "forms/form_frame.h"
#include "forms/form_entry.h"
#include "forms/screen_formats.h"
#include "payroll/payroll_fields.h"
#include "payroll/record_fields.h"
#include "runtime/program_context.h"

namespace posting {

using namespace payroll::fields;
namespace {

// Fills the text variables of the status and column captions, and shows, blanks or enters form
// fields by line row. The buffers in `texts` are shared state: bind_screen_variables ties them to
// their forms, and show_status and show_column_labels refill them before showing those forms, so
// binding has to come first. Callers count rows from 1, while the forms calls take occurrences
// from 0. The mode in PostPayroll decides which forms the clearing functions blank and whether the
// status is touched.
constexpr int kHoursTextWidth = 10;

// The texts of the forms this unit shows, as their variables hold them.
struct ScreenTexts {
  char regular[kHoursTextWidth + 1] = "";
  char overtime[kHoursTextWidth + 1] = "";
  char premium[kHoursTextWidth + 1] = "";
  char rate_label[10] = "";
  char unit_label[5] = "";
};
// Kept at file scope because the forms calls name only a form and occurrence, so the bound buffers
// must outlive each function that fills them.
ScreenTexts texts;

bool on_rows(int16_t row) {
  return row >= 1 && row <= kLineRows;
}

}  // namespace

// The first binding that fails ends the chain: later variables stay unbound and its status is
// returned.
int16_t bind_screen_variables() {
  int16_t status = forms::bind_variable('S', post_form::kStatus, 1, texts.regular);
  if (status == 0) status = forms::bind_variable('S', post_form::kStatus, 2, texts.overtime);
  if (status == 0) status = forms::bind_variable('S', post_form::kStatus, 3, texts.premium);
  if (status == 0) status = forms::bind_variable('S', post_form::kRateLabel, 1, texts.rate_label);
  if (status == 0) status = forms::bind_variable('S', post_form::kUnitLabel, 1, texts.unit_label);
  return status;
}

void show_on_row(uint8_t form, int16_t row) {
  if (on_rows(row)) forms::show_form_fields(form, static_cast<int16_t>(row - 1));
}

void blank_on_row(uint8_t form, int16_t row) {
  if (on_rows(row)) forms::blank_form_fields(form, static_cast<int16_t>(row - 1));
}

void blank_on_row(std::initializer_list<uint8_t> forms, int16_t row) {
  for (uint8_t form : forms) blank_on_row(form, row);
}

void blank_everywhere(std::initializer_list<uint8_t> forms) {
  for (uint8_t form : forms) {
    // The repeat count leaves out the first occurrence, so a count of 0 still blanks one and 12
    // blanks occurrences 0 to 12.
    const int16_t occurrences = static_cast<int16_t>(forms::repeat_count(form) + 1);
    for (int16_t occurrence = 0; occurrence < occurrences && occurrence < kLineRows; ++occurrence)
      forms::blank_form_fields(form, occurrence);
  }
}

// Unlike the show and blank calls, the row is not range-checked here. The position is set anew on
// each pass, so a refused entry restarts at the same end of the form.
int16_t enter_on_row(uint8_t form, int16_t row, bool from_last) {
  for (;;) {
    int16_t position = from_last ? forms::kFromLastField : 0;
    const int16_t status = forms::enter_form_occurrence(form, static_cast<int16_t>(row - 1), position);
    if (status == 0 || status == forms::kBack) return status;
  }
}

// A row below 1 also gives 1, so 0 leads to 1, 12 to 13 and 13 to 1.
int16_t next_row(int16_t row) {
  return row >= kLineRows || row < 1 ? 1 : static_cast<int16_t>(row + 1);
}

void put_variable_text(char* variable, size_t size, const std::string& text) {
  if (size == 0) return;
  // One byte is reserved for the terminator: with size 11, a 14-character text is cut to 10 and
  // the zero goes at index 10.
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(variable, length);
  variable[length] = '\0';
}

void show_status(const PostPayroll& state) {
  // The deduction screens use the status's rows for their own captions.
  if (state.deduction_mode) return;
  if (!state.show_status) {
    forms::blank_form_fields(post_form::kStatus, 0);
    return;
  }
  // The totals come from the header file's current buffer, not from state.header, so another
  // header record read beforehand would change what is shown.
  const HoursRules& rules = state.control.payroll.hours;
  const int16_t headers = state.header_handle();
  put_variable_text(
      texts.regular, sizeof texts.regular,
      format_hours(rules, payroll::real_field(headers, header_field::kRegularHours), kHoursTextWidth));
  put_variable_text(
      texts.overtime, sizeof texts.overtime,
      format_hours(rules, payroll::real_field(headers, header_field::kOvertimeHours), kHoursTextWidth));
  put_variable_text(
      texts.premium, sizeof texts.premium,
      format_hours(rules, payroll::real_field(headers, header_field::kPremiumHours), kHoursTextWidth));
  forms::show_form_fields(post_form::kStatus, 0);
}

void show_column_labels(const std::string& rate_label, const std::string& unit_label) {
  put_variable_text(texts.rate_label, sizeof texts.rate_label, rate_label);
  put_variable_text(texts.unit_label, sizeof texts.unit_label, unit_label);
  forms::show_form_fields(post_form::kRateLabel, 0);
  forms::show_form_fields(post_form::kUnitLabel, 0);
}

void clear_line_area(const PostPayroll& state) {
  using namespace post_form;
  if (state.deduction_mode) {
    blank_everywhere({kDeductionNumber, kDeductionJobCode, kDeductionConfirmation, kDeductionDepartment,
                      kDeductionWorkOrder, kDeductionCompensation, kDeductionUnion, kAmounts,
                      kDeductionRecord});
  } else {
    blank_everywhere({kPayCode, kWorkDate, kJobCode, kTimeIn, kTimeOut, kHours, kRate, kUnits, kTipHours,
                      kUnitRate, kPayConfirmation});
  }
}

void clear_posting_shown(const PostPayroll& state) {
  using namespace post_form;
  if (state.deduction_mode) {
    blank_everywhere({kHeader, kDeductionRecord});
  } else {
    // The status is blanked only in this branch, since its rows hold captions on the deduction
    // screens.
    blank_everywhere(
        {kDepartment, kCompensationCode, kWorkOrder, kPayCodeName, kUnion, kHeader, kJobCode, kStatus});
  }
}

std::string company_file_text(const char* file_number, bool with_suffix) {
  const runtime::ProgramContext& context = runtime::program_context();
  return std::string(context.module_code) + context.company_code + file_number + (with_suffix ? ".DAT" : "");
}

}  // namespace posting
