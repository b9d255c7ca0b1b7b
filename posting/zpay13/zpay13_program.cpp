// Autopost Payroll (see zpay13_program.h): the program's start, its menu, the
// selection screen over forms 1 to 11 and the run's form 12.
#include "posting/zpay13/zpay13_program.h"

#include <cstring>
#include <string>
#include <utility>

#include "console/screen_output.h"
#include "console/station_record.h"
#include "dialogs/menu.h"
#include "dialogs/messages.h"
#include "dialogs/screen_frame.h"
#include "forms/form_entry.h"
#include "forms/form_frame.h"
#include "forms/screen_formats.h"
#include "posting/zpay13/autopost_run.h"
#include "payroll/payroll_fields.h"
#include "runtime/message_location.h"
#include "runtime/program_context.h"
#include "runtime/text_helpers.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"
#include "storage/data_dictionary.h"
#include "storage/record_file.h"
#include "values/calendar.h"

namespace posting {

using namespace payroll::fields;
namespace {

// Runs the automatic posting screen: the operator fills forms 1 to 11, confirms, and a posting run
// goes over the employees while form 12 shows its progress. The forms are tied to variables by
// address, so the answers land in one SelectionScreen, which is turned into the run's own
// selection only after the confirmation. The files must be open, and the payroll control and chain
// limits read, before the first form is shown. The run reports to RunScreen as an observer, and
// its summary decides which closing message appears. Control then returns to the menu for another
// round.
constexpr uint8_t kProgramNumber = 13;
constexpr const char* kTitle = "Autopost Payroll";
constexpr const char* kVersion = "02.00";
constexpr const char* kModule = "ZPAY";

// The forms of the program.
constexpr uint8_t kSelectionForm = 1;
// Form numbers by pay type, alternating with the daily-lines forms below. enter_selection computes
// the pay type from an odd form number of 3 to 9 instead of searching these tables, so renumbering
// the forms means changing that arithmetic too.
constexpr uint8_t kPostPayTypeForm[4] = {2, 4, 6, 8};
constexpr uint8_t kDailyLinesForm[4] = {3, 5, 7, 9};
constexpr uint8_t kDateForm = 10;
constexpr uint8_t kDeductionCodeForm = 11;
constexpr uint8_t kRunForm = 12;
constexpr uint8_t kLastSelectionForm = kDeductionCodeForm;

// Locations of the program's own messages.
constexpr runtime::MessageLocation kHeaderFileFullLocation{1};
constexpr runtime::MessageLocation kLineFileFullLocation{2};
// The message of a posting line file without room for an employee's lines.
constexpr int16_t kLinesDoNotFit = 139;

// The run's parameters as the forms hold them (texts of the field's width and a zero,
// numbers and the posting date as doubles).
struct SelectionScreen {
  char from_employee[7] = "";
  char to_employee[7] = "";
  // Even places hold the lower bound and odd places the upper one, so ranges[2] and ranges[3] are
  // the pair of selection 2.
  double ranges[8] = {};  // from / to of selection 1, 2, 3 and the periods per year
  char status[2] = "";
  char post[4][2] = {};
  char daily[4][2] = {};
  double posting_date = 0;
  char what[2] = "";
  char from_deduction[9] = "";
  char to_deduction[9] = "";

  // Every answer gets a value here, so nothing carries over from the round before. The blank in
  // what is neither 'D' nor 'B', so form 11 stays out until the operator asks for deductions.
  void defaults(int32_t last_date) {
    runtime::copy_text_to(from_employee, sizeof from_employee, "      ");
    runtime::copy_text_to(to_employee, sizeof to_employee, "zzzzzz");
    for (int i = 0; i < 8; i += 2) {
      ranges[i] = 0;
      ranges[i + 1] = 32767;
    }
    runtime::copy_text_to(status, sizeof status, " ");
    for (int k = 0; k < 4; ++k) {
      runtime::copy_text_to(post[k], sizeof post[k], "Y");
      runtime::copy_text_to(daily[k], sizeof daily[k], "N");
    }
    posting_date = last_date;
    runtime::copy_text_to(what, sizeof what, " ");
    runtime::copy_text_to(from_deduction, sizeof from_deduction, "        ");
    runtime::copy_text_to(to_deduction, sizeof to_deduction, "zzzzzzzz");
  }

  // The forms keep these addresses: later calls to defaults change the members and the fields are
  // shown again without a new bind. The object must therefore stay in place for as long as the
  // forms are used.
  void bind() {
    forms::bind_variable('S', kSelectionForm, 1, from_employee);
    forms::bind_variable('S', kSelectionForm, 2, to_employee);
    // Fields 3 to 10 take the eight bounds in array order: v = 0 ties field 3 to ranges[0] and v =
    // 7 ties field 10 to ranges[7], which leaves field 11 for the status.
    for (int16_t v = 0; v < 8; ++v)
      forms::bind_variable('S', kSelectionForm, static_cast<int16_t>(3 + v), &ranges[v]);
    forms::bind_variable('S', kSelectionForm, 11, status);
    for (int k = 0; k < 4; ++k) {
      forms::bind_variable('S', kPostPayTypeForm[k], 1, post[k]);
      forms::bind_variable('S', kDailyLinesForm[k], 1, daily[k]);
    }
    forms::bind_variable('S', kDateForm, 1, &posting_date);
    forms::bind_variable('S', kDateForm, 2, what);
    forms::bind_variable('S', kDeductionCodeForm, 1, from_deduction);
    forms::bind_variable('S', kDeductionCodeForm, 2, to_deduction);
  }

  bool deductions_wanted() const { return what[0] == 'D' || what[0] == 'B'; }

  AutopostSelection selection() const {
    AutopostSelection s;
    s.from_employee = from_employee;
    s.to_employee = to_employee;
    s.from_selection1 = ranges[0];
    s.to_selection1 = ranges[1];
    s.from_selection2 = ranges[2];
    s.to_selection2 = ranges[3];
    s.from_selection3 = ranges[4];
    s.to_selection3 = ranges[5];
    s.from_periods = ranges[6];
    s.to_periods = ranges[7];
    s.status_to_post = status;
    for (int k = 0; k < 4; ++k) {
      s.post_pay_type[k] = post[k][0];
      s.daily_lines[k] = daily[k][0];
    }
    // The form holds the date as a double, while the run works with a whole day number; the cast
    // drops any fraction.
    s.posting_date = static_cast<int32_t>(posting_date);
    s.what_to_post = what[0];
    s.from_deduction = from_deduction;
    s.to_deduction = to_deduction;
    return s;
  }
};

// Form 12 while the run goes: the employee being posted, the last one posted, the
// employees posted, and the ones skipped because their posting of the date is there
// already, because another station holds them, or because their posting is closed.
class RunScreen : public RunObserver {
 public:
  // The fields are tied to members of this object, so form 12's fields may be shown only while it
  // lives. The members have their starting values before this body runs, so the first show
  // displays zeros and blanks.
  RunScreen() {
    forms::bind_variable('S', kRunForm, 1, employee_);
    forms::bind_variable('S', kRunForm, 2, &posted_);
    forms::bind_variable('S', kRunForm, 3, &held_);
    forms::bind_variable('S', kRunForm, 4, &closed_);
    forms::bind_variable('S', kRunForm, 5, last_posted_);
    forms::bind_variable('S', kRunForm, 6, &existing_);
    forms::paint_form(kRunForm);
    show();
  }
  void posting(const std::string& number) override {
    runtime::copy_text_to(employee_, sizeof employee_, number.c_str());
    show();
  }
  // Employees outside the selection also arrive here; they, and the outcomes for a full file or a
  // failure, change no count and only redraw the form.
  void done(const std::string& number, EmployeeOutcome outcome) override {
    if (outcome == EmployeeOutcome::posted) {
      ++posted_;
      runtime::copy_text_to(last_posted_, sizeof last_posted_, number.c_str());
    }
    if (outcome == EmployeeOutcome::posting_exists) ++existing_;
    if (outcome == EmployeeOutcome::locked_elsewhere) ++held_;
    if (outcome == EmployeeOutcome::closed) ++closed_;
    show();
  }

 private:
  // Flushed on each call because the run goes on without waiting for the operator, and the counts
  // should be seen while it works.
  void show() {
    forms::show_form_fields(kRunForm, 0);
    console::flush_output();
  }
  char employee_[7] = "";
  double posted_ = 0, existing_ = 0, held_ = 0, closed_ = 0;
  char last_posted_[7] = "";
};

void show_form(uint8_t form) {
  forms::paint_form(form);
  forms::show_form_fields(form, 0);
}

// Forms 1 to 11 in order; a back from a form goes to the one before, a back from form
// 1 leaves the screen (false). The daily-lines form of a pay type that is not posted is
// passed over (its answer "N"), and form 11 is asked only for deductions.
bool enter_selection(SelectionScreen& screen) {
  int form = kSelectionForm;
  bool backwards = false;
  while (form <= kLastSelectionForm) {
    // The pay type whose daily-lines form this is, or -1 for other forms: form 7 gives (7 - 3) / 2
    // = 2, the third pay type, while form 6 gives -1.
    const int daily_of = (form >= 3 && form <= 9 && form % 2 == 1) ? (form - 3) / 2 : -1;
    if (daily_of >= 0 && screen.post[daily_of][0] != 'Y') {
      if (!backwards) {
        runtime::copy_text_to(screen.daily[daily_of], sizeof screen.daily[daily_of], "N");
        forms::show_form_fields(static_cast<int16_t>(form), 0);
      }
      // A skip keeps the direction of travel. With the first pay type not posted, a back from form
      // 4 reaches form 3 and goes on to form 2; always stepping forward would return the operator
      // to form 4.
      form += backwards ? -1 : 1;
      continue;
    }
    if (form == kDeductionCodeForm) {
      // Form 11 may already stand on the screen, when the operator went back from it to form 10
      // and changed 'B' to 'P'. It is reset, and the selection counts as complete.
      if (!screen.deductions_wanted()) {
        forms::screen_reset(kDeductionCodeForm);
        break;
      }
      show_form(kDeductionCodeForm);
    }
    int16_t position = backwards ? forms::kFromLastField : 0;
    const int16_t status = forms::enter_form(static_cast<uint8_t>(form), 0, position);
    if (status == forms::kBack) {
      if (form == kSelectionForm) return false;
      --form;
      backwards = true;
      continue;
    }
    // Any other non-zero status gives up the whole selection, and the caller treats it like a back
    // from form 1.
    if (status != 0) return false;
    // Cleared only once a form has been completed, so passed-over forms on the way back do not
    // turn the direction round.
    backwards = false;
    ++form;
  }
  return true;
}

// With company code AB, file 13 gives ZPAYAB13.DAT. Ten characters are fixed for a two-digit file
// number, so the 16 bytes leave room for a code of five and the closing zero.
std::string posting_file_name(int16_t file_number) {
  char name[16];
  console::format_text(name, sizeof name, "ZPAY%s%02d.DAT",
                       {runtime::program_context().company_code, file_number});
  return name;
}

// Only the two full-file endings get a message here. The prompt comes after every run, so the
// counts of form 12 stay readable until the operator answers.
void report_run_end(const RunSummary& summary) {
  if (summary.ended_by == EmployeeOutcome::header_file_full)
    dialogs::show_message(kHeaderFileFullLocation, storage::kFileFull,
                          posting_file_name(file_number::kHeaders).c_str());
  if (summary.ended_by == EmployeeOutcome::line_file_full)
    dialogs::show_message(kLineFileFullLocation, kLinesDoNotFit,
                          posting_file_name(file_number::kLines).c_str());
  dialogs::continue_prompt();
}

// The program's files: 05, 06, 16 and 17 read only, the others for change, all shared.
struct ProgramFiles {
  static constexpr int kCount = 12;
  int16_t handles[kCount] = {};
  storage::FileListEntry list[kCount + 1] = {};

  // Must run before open_files, which writes each handle through the address put in the list. The
  // object must not be copied or moved in between, or the list would still point into the old one.
  void prepare() {
    // The order of the rows matters: autopost picks handles by position, so a row inserted in the
    // middle shifts the files the run works on. kCount must equal the number of rows, as missing
    // ones would be filled with zeros without a compile error.
    static constexpr std::pair<int16_t, uint8_t> kFiles[kCount] = {{file_number::kEmployees, 0},
                                                                   {file_number::kEmployeeNumberIndex, 0},
                                                                   {file_number::kEmployeeNameIndex, 0},
                                                                   {file_number::kEmployeeNotes, 0},
                                                                   {file_number::kPayCodes, 1},
                                                                   {file_number::kDeductions, 1},
                                                                   {file_number::kCheckRegister, 0},
                                                                   {file_number::kHeaders, 0},
                                                                   {file_number::kLines, 0},
                                                                   {file_number::kAuditTrail, 0},
                                                                   {file_number::kDeductionEntries, 1},
                                                                   {file_number::kPayCodeTotals, 1}};
    for (int i = 0; i < kCount; ++i) {
      handles[i] = -1;
      list[i] = {kFiles[i].first, kFiles[i].second, 0, &handles[i]};
    }
    // open_files is given no count, so this empty entry marks the end of the list.
    list[kCount] = {0, 0, 0, nullptr};
  }

  // Copies the handle values as they are now, so it must be called after open_files; before that
  // they are still -1.
  AutopostFiles autopost() const {
    AutopostFiles f;
    f.chains.employees = handles[0];
    f.employee_index = handles[1];
    f.pay_codes = handles[4];
    f.deductions = handles[5];
    f.chains.headers = handles[7];
    f.chains.lines = handles[8];
    f.entries = handles[10];
    return f;
  }
};

}  // namespace

// The menu loop has no exit of its own: the operator leaves through the menu's quit choice, and a
// failure at the start goes to program P00.
int16_t autopost_entry() {
  runtime::set_program_context(kModule, kVersion, kTitle, kProgramNumber);
  shell::program_init();
  dialogs::screen_reset(dialogs::kScreenWithHeader);
  if (forms::load_screen_formats() != 0) shell::go_to_program("P00");
  static ProgramFiles program_files;
  program_files.prepare();
  storage::open_files(kModule, runtime::program_context().company_code, program_files.list);
  AutopostFiles autopost_files = program_files.autopost();
  PayrollControl control;
  if (read_payroll_control(autopost_files.chains.employees, PostingProgram::automatic, control) != 0 ||
      payroll::load_chain_limits(autopost_files.chains) != 0) {
    shell::go_to_program("P00");
  }
  // Taken once at the start, so all runs of this session use the same day, even past midnight.
  const int32_t date_of_day = values::date_to_days(
      std::string(console::station_text(console::station::kDateOfDay, console::station::kDateSize)).c_str());

  // Static because the forms keep the addresses of its members.
  static SelectionScreen screen;
  screen.defaults(payroll::last_posting_date(autopost_files.chains.headers));
  screen.bind();
  // Paints forms 1 to 10 only; form 11 is painted by enter_selection when deductions are wanted.
  for (uint8_t form = kSelectionForm; form <= kDateForm; ++form) show_form(form);

  static const char* const items[] = {nullptr, "Autopost"};
  for (;;) {
    dialogs::menu_select(items, 1, dialogs::kMenuQuitToModuleMenu);
    // The posting date is read again from the header file each round, so it offers the date stored
    // by the latest confirmed run.
    screen.defaults(payroll::last_posting_date(autopost_files.chains.headers));
    for (uint8_t form = kSelectionForm; form <= kDateForm; ++form) forms::show_form_fields(form, 0);
    // The confirmation is asked only after a complete selection. Any answer but 1 goes back to the
    // menu with no date stored and nothing posted.
    if (!enter_selection(screen) || dialogs::confirm() != 1) continue;
    // A local copy of the answers that must outlive the run, since AutopostRun keeps references to
    // the files, the control and the selection.
    const AutopostSelection selection = screen.selection();
    // A failure to keep the date was shown where it happened; nothing is posted.
    if (payroll::store_last_posting_date(autopost_files.chains.headers, selection.posting_date) != 0)
      continue;
    RunSummary summary;
    {
      // The screen object lives until the closing report has been answered, because form 12 shows
      // its members.
      RunScreen run_screen;
      AutopostRun run(autopost_files, control, selection, date_of_day);
      summary = run.run(run_screen);
      report_run_end(summary);
    }
    for (uint8_t form = kSelectionForm; form <= kDeductionCodeForm; ++form) forms::blank_form_fields(form, 0);
    forms::screen_reset(kRunForm);
    forms::screen_reset(kDeductionCodeForm);
  }
}

}  // namespace posting
